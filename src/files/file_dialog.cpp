// src/files/file_dialog.cpp — the file commands' reports of a file error, and DOS lines
#include "files/file_dialog.h"

#include <cstdio>
#include <cstring>

#include "base/beep.h"
#include "base/text_windows.h"
#include "host/files/text_file.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "text/control_chars.h"

namespace {

// Enough to find a Ctrl-Z behind the part of a long line that is kept.
constexpr int LongestLookedAt = 1024;

}  // namespace

void ReportFileFault(std::string_view outcome, std::string_view name, int systemError) {
    char line[200];
    std::snprintf(line, sizeof line, "%.*s: %.*s: %s", static_cast<int>(outcome.size()),
                  outcome.data(), static_cast<int>(name.size()), name.data(),
                  FileErrorReason(systemError));
    int x = 0, y = 0;
    GetCursor(x, y);
    if (x > 1) WriteInWindow("\r\n");
    ShowNotice(line);
    WriteInWindow("\r\n");
    Beep();
}

bool ReadDosLine(TextFile& file, char* chars, int max, int& length) {
    length = 0;
    char line[LongestLookedAt];
    int got = 0;
    if (!ReadTextLine(file, line, LongestLookedAt, got)) return false;
    const void* end = std::memchr(line, CtrlZ, static_cast<std::size_t>(got));
    if (end) {
        got = static_cast<int>(static_cast<const char*>(end) - line);
        std::fseek(file.Handle, 0, SEEK_END);  // nothing after the Ctrl-Z is read
        file.Pending = -1;
        if (got == 0) return false;
    }
    length = got < max ? got : max;
    std::memcpy(chars, line, static_cast<std::size_t>(length));
    return true;
}
