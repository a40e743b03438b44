// src/aids/dialogs.cpp — what the dialogs of the operating aids share: the reading of a line
// within a column and of a number
#include "aids/dialogs.h"

#include <algorithm>

#include "screen/console.h"
#include "screen/window_kit.h"
#include "text/text.h"

int ReadLineWithin(char* chars, int max, int lastColumn) {
    int x = 0, y = 0;
    GetCursor(x, y);
    // The + 1 counts the cursor's own cell: from column 25 to lastColumn 30 there is room for 6
    // characters.
    return ReadLine(chars, std::min(max, lastColumn - x + 1));
}

// n is written only with the reply Number, otherwise the caller's value stands; a number outside
// low to high gives NotANumber.
NumberReply ReadWholeNumber(int32_t low, int32_t high, int32_t& n, int lastColumn) {
    Text<80> line;
    ReadLineWithin(line, lastColumn);
    std::string_view text = line;
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return NumberReply::Empty;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    bool negative = text[0] == '-';
    if (negative || text[0] == '+') text.remove_prefix(1);
    // A lone sign is empty by now. Nine digits, leading zeros included, reach at most 999999999,
    // so value cannot overflow int32_t below.
    if (text.empty() || text.size() > 9) return NumberReply::NotANumber;
    int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return NumberReply::NotANumber;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    if (value < low || value > high) return NumberReply::NotANumber;
    n = value;
    return NumberReply::Number;
}
