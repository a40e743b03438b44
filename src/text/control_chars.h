// src/text/control_chars.h — the control characters that mean something to the program
#pragma once

// The ASCII control characters the program acts on, in the text from the TNC, in files and on
// the console: named once, so that every layer reads the same byte by the same name.
constexpr char Bell = 0x07;
constexpr char Backspace = 0x08;
constexpr char LineFeed = 0x0A;
constexpr char FormFeed = 0x0C;  // blanks the receive window
constexpr char CarriageReturn = 0x0D;
constexpr char CtrlZ = 0x1A;  // DOS's end-of-file mark in a text file
constexpr char Esc = 0x1B;
