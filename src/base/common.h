// src/base/common.h — the small routines every part of the program calls
#pragma once

#include <string_view>

#include "text/text.h"

enum class FileCheck { Present, Missing };
// Whether a file of that name is there, by the same find-first search as FileExists.
FileCheck CheckFile(std::string_view name);
// The clock's time: hour without a leading zero, minutes and seconds with two (9:05:07).
Text<8> TimeText();
// Weekday, month, day, year, no leading zeros: "Wednesday March 15, 1995".
Text<40> DateText();
// 800 Hz for 150 ms, then 600 Hz for 100 ms, then silence.
void Beep();
Text<255> UpperCase(std::string_view text);
// The text without the blanks and tabs around it.
std::string_view TrimBlanks(std::string_view text);
// The last n characters, or the whole text when it is shorter.
std::string_view RightText(std::string_view text, std::size_t n);
