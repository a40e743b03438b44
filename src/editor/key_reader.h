// src/editor/key_reader.h — keys and the mouse's steps, as the editor and the dialogs read them
#pragma once

#include <cstdint>

#include "host/key.h"

// The keys the editor, the line field, the review and the set-up compare against.
namespace KeyCode {
constexpr Key Typed(uint8_t c) {
    return Key::Typed(c);
}
constexpr Key Of(Scan::Code s) {
    return Key::Extended(s);
}
constexpr Key CtrlC = Typed(3), BackSpace = Typed(8), Tab = Typed(9), Enter = Typed(13);
constexpr Key CtrlS = Typed(19), Esc = Typed(27);
constexpr Key MouseUp = Key::OfMouse(MouseStep::Up), MouseDown = Key::OfMouse(MouseStep::Down);
constexpr Key MouseLeft = Key::OfMouse(MouseStep::Left);
constexpr Key MouseRight = Key::OfMouse(MouseStep::Right);
constexpr Key RightButton = Key::OfMouse(MouseStep::RightButton);
constexpr Key LeftButton = Key::OfMouse(MouseStep::LeftButton);
constexpr Key ShiftTab = Of(Scan::ShiftTab), AltI = Of(Scan::AltI), AltD = Of(Scan::AltD);
constexpr Key AltX = Of(Scan::AltX);
constexpr Key F1 = Of(Scan::F1), F2 = Of(Scan::F2);
constexpr Key Home = Of(Scan::Home), Up = Of(Scan::Up), PgUp = Of(Scan::PgUp);
constexpr Key Left = Of(Scan::Left), Right = Of(Scan::Right), End = Of(Scan::End);
constexpr Key Down = Of(Scan::Down), PgDn = Of(Scan::PgDn), Ins = Of(Scan::Ins);
constexpr Key Del = Of(Scan::Del), CtrlEnd = Of(Scan::CtrlEnd), CtrlHome = Of(Scan::CtrlHome);
}  // namespace KeyCode

// Decided once by InitKeyReader: the terminal can report the mouse (and the program was not
// told to leave it alone).
extern bool MousePresent;
// How many columns the pointer may stray sideways before it counts as Left or Right.
extern int16_t MouseSlack;

void InitKeyReader();
// Waits for one key or step of the mouse and gives it.
Key GetKey();
