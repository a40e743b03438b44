// src/editor/key_reader.h — keys and mouse events as one-byte key codes
#pragma once

#include <cstdint>

// Codes of the keys the editor, the line field and the review compare against.
namespace KeyCode {
constexpr uint8_t BackSpace = 8, Tab = 9, Enter = 13, CtrlS = 19, Esc = 27;
constexpr uint8_t MouseUp = 128, MouseDown = 129, MouseLeft = 130, MouseRight = 131;
constexpr uint8_t RightButton = 132, LeftButton = 133;
constexpr uint8_t ShiftTab = 143, AltI = 151, AltD = 160, F1 = 187, F2 = 188;
constexpr uint8_t Home = 199, Up = 200, PgUp = 201, Left = 203, Right = 205, End = 207;
constexpr uint8_t Down = 208, PgDn = 209, Ins = 210, Del = 211, CtrlEnd = 245, CtrlHome = 247;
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
// The code of an extended key's scan code; -1 for the scan codes that give none.
int ExtendedKeyCode(uint8_t scan);
