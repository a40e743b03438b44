// src/text/text_pieces.h — a text in capitals, without its blanks, or its right-hand end
#pragma once

#include <cstddef>
#include <string_view>

#include "text/text.h"

// The letters a to z in capitals; every other character as it is.
Text<255> UpperCase(std::string_view text);
// The text without the blanks and tabs around it.
std::string_view TrimBlanks(std::string_view text);
// The last n characters, or the whole text when it is shorter.
std::string_view RightText(std::string_view text, std::size_t n);
