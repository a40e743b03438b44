// tools/tncsim/control_chars.h — the control characters the device acts on in what the terminal
// sends, and the one it ends a file with.
#pragma once

namespace tncsim::Control {

inline constexpr char CtrlC = 0x03;      // the next byte is an immediate command
inline constexpr char Backspace = 0x08;  // takes back the last character typed, as Delete does
inline constexpr char CtrlX = 0x18;      // drops the line typed, or the transmit buffer
inline constexpr char CtrlZ = 0x1A;      // ends a message or a file
inline constexpr char Delete = 0x7F;
// Below this a byte is a control character, which a command line does not take.
inline constexpr char FirstPrintable = 0x20;

// What the device echoes to take back a character on the terminal's screen.
inline constexpr const char* EraseEcho = "\b \b";

}  // namespace tncsim::Control
