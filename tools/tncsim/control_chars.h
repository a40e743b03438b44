// tools/tncsim/control_chars.h — the control characters the device acts on in what the terminal
// sends, the one it ends a file with, and the directives that follow a Ctrl-C.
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

namespace tncsim {

// The letter after a Ctrl-C, in either case. In command mode only Leave means something: it is
// how the terminal makes sure of the prompt. The digits 0-9 after a Ctrl-C set the speed.
enum class Directive : char {
    Leave = 'X',  // back to command mode
    Transmit = 'T',
    Receive = 'R',
    ReceiveWhenEmpty = 'E',  // receive once the transmit buffer has gone on the air
    Invert = 'I',
    Shift = 'S',  // the next shift of ShiftSteps
};

// The directive a byte after a Ctrl-C stands for, in either letter case.
inline Directive DirectiveOf(char c) {
    return static_cast<Directive>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

}  // namespace tncsim
