// src/screen/console.h — console output at the cursor, as a PC text console does it
#pragma once

#include <cstdint>
#include <string_view>

#include "text/text.h"

// Carriage return, line feed, backspace and bell act; every other byte is shown as its CP437
// glyph in the current colours and moves the cursor on, wrapping after column 80. A line feed
// on row 25 scrolls the whole screen.
void ConsoleWrite(char c);
void ConsoleWrite(std::string_view text);
void ConsoleWriteNumber(int n);
void ConsoleNewLine();                         // carriage return and line feed
void ConsoleWriteLine(std::string_view text);  // the text, then the end of the line
void ClearScreen();                            // in the current background; cursor to 1, 1
void TextColor(int fore);
void TextBackground(int back);

// Reads one line from the keyboard: characters are echoed at the cursor, Backspace takes back
// the last one, Enter ends the line (cursor to the start of the next row). Keys with no
// character, and characters past the max that the line keeps, are ignored. In a kit window the
// line keeps only what fits on the cursor's row inside the window's frame.
int ReadLine(char* chars, int max);
template <std::size_t N>
void ReadLine(Text<N>& line) {
    char chars[N];
    int length = ReadLine(chars, static_cast<int>(N));
    line = std::string_view(chars, static_cast<std::size_t>(length));
}
