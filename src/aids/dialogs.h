// src/aids/dialogs.h — what the dialogs of the operating aids share: the refusal of a file name
// and the reading of a number
#pragma once

#include <cstdint>
#include <string_view>

// In an open dialog window: "File: ", the name and the reason at (17, 13), a beep and "Press Any
// Key to CONTINUE" at (25, 15); waits for a key without reading it, so that the main loop gets
// it.
void RefuseFileName(std::string_view name, std::string_view reason);

enum class NumberReply { Number, Empty, NotANumber };
// Reads one line at the cursor: a whole number (blanks around it allowed) from low to high, an
// empty line, or anything else.
NumberReply ReadWholeNumber(int32_t low, int32_t high, int32_t& n);
