// tools/tncsim/station_reply.cpp
#include "station_reply.h"

#include "control_chars.h"
#include "sim_internal.h"
#include "text_util.h"

namespace tncsim {

void AddLine(Reply& reply, std::string_view line) {
    reply.text += line;
    reply.text += "\r\n";
}

void AddPrompt(const SimTnc& sim, const Station& station, Reply& reply) {
    if (!station.prompt.empty()) AddLine(reply, Expand(sim, station.prompt));
}

// The text is a view into the caller's line, so it is valid only as long as that line is.
LineSentUp ReadLineSentUp(std::string_view line) {
    size_t ctrlZ = line.find(Control::CtrlZ);
    LineSentUp sent;
    sent.text = line.substr(0, ctrlZ);
    bool endLine = Upper(Trim(line)) == EndOfText;
    sent.ends = endLine || ctrlZ != std::string_view::npos;
    // "bye" with a Ctrl-Z behind it ends the text and is kept, a lone Ctrl-Z ends it without
    // adding a blank line, and an empty line without one is kept.
    sent.kept = !endLine && !(sent.ends && sent.text.empty());
    return sent;
}

size_t TextSize(const std::vector<std::string>& lines) {
    constexpr size_t LineEnd = 2;  // CR LF
    size_t size = 0;
    for (const std::string& line : lines) size += line.size() + LineEnd;
    return size;
}

}  // namespace tncsim
