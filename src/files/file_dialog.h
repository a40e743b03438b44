// src/files/file_dialog.h — the name windows of the file commands and their refusal
#pragma once

#include <string_view>

#include "core/text.h"
#include "host/files.h"

// Writes the prompt at (x, y) and reads the operator's answer at the cursor the prompt leaves
// (or at (readX, readY) when given), keeping its first max characters.
int AskInWindow(int x, int y, std::string_view prompt, char* chars, int max, int readX = 0,
                int readY = 0);
template <std::size_t N>
void AskInWindow(int x, int y, std::string_view prompt, Text<N>& answer, int readX = 0,
                 int readY = 0) {
    char chars[N];
    int length = AskInWindow(x, y, prompt, chars, static_cast<int>(N), readX, readY);
    answer = std::string_view(chars, static_cast<std::size_t>(length));
}

// The program's way of refusing a file that is not there: label, name and " Does Not Exist"
// at (x, y), a beep, "Press Any Key to CONTINUE" at (pressX, pressY), then a wait for a key
// that is left unread, so that the main loop takes it next.
void RefuseMissingFile(std::string_view label, std::string_view name, int x = 17, int y = 13,
                       int pressX = 25, int pressY = 15);

// Reads one line of a DOS text file: a Ctrl-Z ends the file, even in the middle of a line (the
// text in front of it is the last line). False at the end.
bool ReadDosLine(TextFile& file, char* chars, int max, int& length);
template <std::size_t N>
bool ReadDosLine(TextFile& file, Text<N>& line) {
    char chars[N];
    int length = 0;
    bool got = ReadDosLine(file, chars, static_cast<int>(N), length);
    line = std::string_view(chars, static_cast<std::size_t>(length));
    return got;
}
