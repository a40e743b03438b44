// src/aids/dialogs.h — what the dialogs of the operating aids share: the refusal of a file name
// and the reading of a number
#pragma once

#include <cstdint>
#include <string_view>

#include "text/text.h"

// In an open name dialog: "File: ", the name and the reason in its refusal field, a beep and
// "Press Any Key to CONTINUE" below; waits for a key without reading it, so that the main loop
// gets it.
void RefuseFileName(std::string_view name, std::string_view reason);

// Reads one line at the cursor, at most as many characters as the line keeps and as fit on the
// cursor's row up to lastColumn (the window's inner edge), so that nothing typed shows outside
// the dialog's window.
int ReadLineWithin(char* chars, int max, int lastColumn);
template <std::size_t N>
void ReadLineWithin(Text<N>& line, int lastColumn) {
    char chars[N];
    int length = ReadLineWithin(chars, static_cast<int>(N), lastColumn);
    line = std::string_view(chars, static_cast<std::size_t>(length));
}

enum class NumberReply { Number, Empty, NotANumber };
// Reads one line at the cursor up to lastColumn: a whole number (blanks around it allowed) from
// low to high, an empty line, or anything else.
NumberReply ReadWholeNumber(int32_t low, int32_t high, int32_t& n, int lastColumn);
