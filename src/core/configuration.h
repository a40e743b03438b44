// src/core/configuration.h — the configuration file TMARK.SYS
#pragma once

#include <string_view>

#include "host/files.h"

constexpr const char* ConfigFileName = "TMARK.SYS";

// A number line: a decimal integer, leading blanks allowed; anything else (trailing blanks
// included, or a number past 16 bits) reads as 0.
int16_t ConfigNumber(std::string_view line);

// Reads lines 1 to 15 from the open file into the state; the file is left at line 16. Values
// that the port driver cannot take are replaced by the nearest valid one, and a line saying
// so is kept for the receive window (see ConfigNotice).
void ReadConfiguration(TextFile& file);
std::string_view ConfigNotice(int index);  // empty past the last one

// Rewrites the file from its own current content, with line 15 replaced by the next serial
// number. Every line is kept, each cut to 80 characters; a short file is filled out to 15.
void WriteBackConfiguration();
