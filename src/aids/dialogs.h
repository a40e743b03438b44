// src/aids/dialogs.h — what the dialogs of the operating aids share: the reading of a line
// within a column and of a number
#pragma once

#include <cstdint>
#include <string_view>

#include "text/text.h"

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
