// src/files/file_dialog.h — the file commands' reports of a file error, and DOS lines
#pragma once

#include <string_view>

#include "host/files/text_file.h"
#include "text/text.h"

// A file that could not be closed whole: its name and the system's reason; no Error: none.
struct FileFault {
    Text<80> Name;
    int Error = 0;
    explicit operator bool() const { return Error != 0; }
};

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
