// src/editor/key_reader.h — keys and mouse events as one-byte key codes
#pragma once

#include <cstdint>

#include "host/scan_codes.h"

// The code of an extended key's scan code; -1 for the scan codes that give none. The codes sit
// above the characters: a scan code below 128 gets the top bit, and the few codes above it up
// to Alt-F12 come six higher, where Ctrl-F11 to Alt-F12 meet Shift-Tab and Alt-Q to Alt-E.
constexpr int ExtendedKeyCode(uint8_t s) {
    using namespace Scan;
    if (s >= 128) return s <= AltF12 ? s + 6 : -1;
    if ((s >= ShiftTab && s <= AltP) || (s >= AltA && s <= AltL) || (s >= AltZ && s <= AltM) ||
        (s >= F1 && s <= F10) || (s >= Home && s <= PgUp) || s == Left || s == Right || s >= End)
        return s + 128;
    return -1;
}

// Codes of the keys the editor, the line field, the review and the set-up compare against.
namespace KeyCode {
consteval uint8_t Of(Scan::Code s) {
    return static_cast<uint8_t>(ExtendedKeyCode(s));
}
constexpr uint8_t CtrlC = 3, BackSpace = 8, Tab = 9, Enter = 13, CtrlS = 19, Esc = 27;
constexpr uint8_t MouseUp = 128, MouseDown = 129, MouseLeft = 130, MouseRight = 131;
constexpr uint8_t RightButton = 132, LeftButton = 133;
constexpr uint8_t ShiftTab = Of(Scan::ShiftTab), AltI = Of(Scan::AltI), AltD = Of(Scan::AltD);
constexpr uint8_t AltX = Of(Scan::AltX);
constexpr uint8_t F1 = Of(Scan::F1), F2 = Of(Scan::F2);
constexpr uint8_t Home = Of(Scan::Home), Up = Of(Scan::Up), PgUp = Of(Scan::PgUp);
constexpr uint8_t Left = Of(Scan::Left), Right = Of(Scan::Right), End = Of(Scan::End);
constexpr uint8_t Down = Of(Scan::Down), PgDn = Of(Scan::PgDn), Ins = Of(Scan::Ins);
constexpr uint8_t Del = Of(Scan::Del), CtrlEnd = Of(Scan::CtrlEnd), CtrlHome = Of(Scan::CtrlHome);
}  // namespace KeyCode

// Decided once by InitKeyReader: the terminal can report the mouse (and the program was not
// told to leave it alone).
extern bool MousePresent;
// How many columns the pointer may stray sideways before it counts as Left or Right.
extern int16_t MouseSlack;

// One key as GetKey gives it. The extended keys and the mouse have the codes 128-255, which the
// PC's characters 128-255 have too: Typed tells a character from the keyboard (é is 130) from
// the mouse moving left (130) or an extended key (Alt-D is 160, and so is á).
struct KeyEvent {
    uint8_t Code = 0;
    bool Typed = false;  // an ordinary key's character
    // A character typed above 127, which is text and never one of the codes of the table.
    bool TypedPcCharacter() const { return Typed && Code >= 128; }
};

void InitKeyReader();
// Waits for one key or mouse event and gives its code.
KeyEvent GetKey();
