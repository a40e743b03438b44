// src/text/text_pieces.cpp — a text in capitals, without its blanks, or its right-hand end
#include "text/text_pieces.h"

// Capitals come back as a copy cut at 255 characters, trimmed or right-hand text as a view into
// the caller's characters, which must outlive it.
Text<255> UpperCase(std::string_view text) {
    Text<255> upper;
    for (char c : text) upper.push(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    return upper;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string_view RightText(std::string_view text, std::size_t n) {
    // For "N0ABC" and 3 the start is 5 - 3 = 2, giving "ABC"; the size test keeps the unsigned
    // subtraction from wrapping.
    return text.size() <= n ? text : text.substr(text.size() - n);
}
