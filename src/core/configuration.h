// src/core/configuration.h — the configuration file TMARK.SYS
#pragma once

#include <string_view>

#include "host/files/text_file.h"

constexpr const char* ConfigFileName = "TMARK.SYS";

// A number line: a decimal integer, leading blanks allowed; anything else (trailing blanks
// included, or a number past 16 bits) reads as 0.
int16_t ConfigNumber(std::string_view line);

// Reads lines 1 to 15 from the open file into the state; the file is left at line 16. A port,
// baud code, stop bits, data bits or parity code that the port driver cannot take (however
// large the number) is replaced by the default of an unconfigured port, and a line saying so
// is kept for the receive window (see ConfigNotice).
void ReadConfiguration(TextFile& file);
std::string_view ConfigNotice(int index);  // in line order; empty past the last one

// Rewrites the file from its own current content, with line 15 replaced by the next serial
// number; every other byte stays as it was, and a short file is filled out to 15 lines. The
// file the name points to is replaced as a whole (see Replacement); a file error ends the
// program by the file error rule.
void WriteBackConfiguration();
