// src/files/file_dialog.h — the name windows of the file commands and their refusal
#pragma once

#include <string_view>

#include "base/screen_layout.h"
#include "host/files/files.h"
#include "text/text.h"

// Writes the prompt at (x, y) and reads the operator's answer at the cursor the prompt leaves
// (or at (readX, readY) when given), keeping its first max characters.
int AskInWindow(int x, int y, std::string_view prompt, char* chars, int max, int readX = 0,
                int readY = 0);
template <std::size_t N>
void AskInWindow(int x, int y, std::string_view prompt, Text<N>& answer, int readX = 0,
                 int readY = 0) {
    char chars[N];
    int length = AskInWindow(x, y, prompt, chars, static_cast<int>(N), readX, readY);
    answer = std::string_view(chars, static_cast<std::size_t>(length));
}

// The program's way of refusing a file that is not there: label, name and " Does Not Exist"
// at the start of the refusal field, a beep, "Press Any Key to CONTINUE" at the start of the
// continue field, then a wait for a key that is left unread, so that the main loop takes it
// next. The fields are the name dialog's unless a dialog has its own.
void RefuseMissingFile(std::string_view label, std::string_view name,
                       const Window& refusal = NameRefusalField,
                       const Window& press = NameContinueField);
// The same for a file that is there but cannot be used: label, name, ": " and the system's
// reason ("File: C:NOTES.TXT: Is a directory"), the reason on the row below when the window has
// no room for it beside the name.
void RefuseFaultyFile(std::string_view label, const TextFile& file,
                      const Window& refusal = NameRefusalField,
                      const Window& press = NameContinueField);

// A file error that ends an operation once its dialog has closed: a line of its own in the
// window the cursor writes in, saying what ended, the file and the reason ("Capture stopped:
// CAPTURE.TXT: No space left on device"), and a beep. The program goes on.
void ReportFileFault(std::string_view outcome, std::string_view name, int systemError);
inline void ReportFileFault(std::string_view outcome, const TextFile& file) {
    ReportFileFault(outcome, file.Name, file.Error);
}

// Reads one line of a DOS text file: a Ctrl-Z ends the file, even in the middle of a line (the
// text in front of it is the last line). False at the end.
bool ReadDosLine(TextFile& file, char* chars, int max, int& length);
template <std::size_t N>
bool ReadDosLine(TextFile& file, Text<N>& line) {
    char chars[N];
    int length = 0;
    bool got = ReadDosLine(file, chars, static_cast<int>(N), length);
    line = std::string_view(chars, static_cast<std::size_t>(length));
    return got;
}
