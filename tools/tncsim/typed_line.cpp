// tools/tncsim/typed_line.cpp
#include "typed_line.h"

#include "control_chars.h"
#include "sim_internal.h"

namespace tncsim {

TypedByte TypeIntoLine(SimTnc& sim, std::string& line, char c, bool afterCr, LineTakes takes) {
    // Must precede the line-end test, or CR LF would end two lines.
    if (c == '\n' && afterCr) return TypedByte::Taken;
    if (c == '\r' || c == '\n') return TypedByte::EndsLine;
    if (c == Control::Backspace || c == Control::Delete) {
        // On an empty line nothing is echoed, so the prompt is not rubbed out.
        if (!line.empty()) {
            line.pop_back();
            if (SettingOn(sim, Command::Echo)) Emit(sim, Control::EraseEcho);
        }
        return TypedByte::Taken;
    }
    if (c == Control::CtrlX) {
        line.clear();
        return TypedByte::Taken;
    }
    // Without the cast, bytes from 80h up would be negative where char is signed and count as
    // control characters.
    bool control = static_cast<unsigned char>(c) < Control::FirstPrintable;
    if (control && takes == LineTakes::Printable) return TypedByte::Taken;
    // A full line drops further characters unechoed, but can still be edited or ended above.
    if (line.size() >= kMaxCommandLine) return TypedByte::Taken;
    line += c;
    if (SettingOn(sim, Command::Echo)) Emit(sim, std::string_view(&c, 1));
    return TypedByte::Taken;
}

}  // namespace tncsim
