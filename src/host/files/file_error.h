// src/host/files/file_error.h — the program-wide rule for file errors
#pragma once

#include <string_view>

// The exit handlers run, the terminal is restored, one line on standard error names the DOS
// error number, the file and the system's reason, and the program ends with that number as its
// exit code. A temporary file of a replacement is removed first.
[[noreturn]] void FileError(int dosError, std::string_view name, int systemError);
// The DOS error number of a system error (or NotARegularFile) on reading or writing.
int DosError(int systemError, bool writing);
