// src/files/file_dialog.cpp — the name windows of the file commands and their refusal
#include "files/file_dialog.h"

#include <cstdio>
#include <cstring>

#include "base/common.h"
#include "base/text_windows.h"
#include "host/files/files.h"
#include "host/host.h"
#include "host/idle.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "text/control_chars.h"

namespace {

constexpr int DialogLastColumn = Inside(NameDialog).right;  // the inner edge of the file dialogs
static_assert(Inside(TransferDialog).right == DialogLastColumn);
// Enough to find a Ctrl-Z behind the part of a long line that is kept.
constexpr int LongestLookedAt = 1024;

// Label, name and why in the refusal field, then the reason where it fits, the beep and the
// wait.
void Refuse(std::string_view label, std::string_view name, std::string_view why,
            std::string_view reason, const Window& refusal, const Window& press) {
    SetCursor(refusal);
    ConsoleWrite(label);
    ConsoleWrite(name);
    ConsoleWrite(why);
    if (!reason.empty()) {
        int column = 0, row = 0;
        GetCursor(column, row);
        if (column + static_cast<int>(reason.size()) - 1 > DialogLastColumn)
            SetCursor(refusal.left, refusal.top + 1);
        GetCursor(column, row);
        ConsoleWrite(reason.substr(0, static_cast<std::size_t>(DialogLastColumn - column + 1)));
    }
    Beep();
    SetCursor(press);
    ConsoleWrite("Press Any Key to CONTINUE");
    while (!TheKeyboard().KeyPressed()) WaitForEvents();
}

}  // namespace

int AskInWindow(int x, int y, std::string_view prompt, char* chars, int max, int readX, int readY) {
    SetCursor(x, y);
    ConsoleWrite(prompt);
    if (readX > 0) SetCursor(readX, readY);
    return ReadLine(chars, max);
}

void RefuseMissingFile(std::string_view label, std::string_view name, const Window& refusal,
                       const Window& press) {
    Refuse(label, name, " Does Not Exist", "", refusal, press);
}

void RefuseFaultyFile(std::string_view label, const TextFile& file, const Window& refusal,
                      const Window& press) {
    Refuse(label, file.Name, ": ", FileErrorReason(file.Error), refusal, press);
}

void ReportFileFault(std::string_view outcome, std::string_view name, int systemError) {
    char line[200];
    std::snprintf(line, sizeof line, "%.*s: %.*s: %s", static_cast<int>(outcome.size()),
                  outcome.data(), static_cast<int>(name.size()), name.data(),
                  FileErrorReason(systemError));
    int x = 0, y = 0;
    GetCursor(x, y);
    if (x > 1) WriteInWindow("\r\n");
    WriteLineInWindow(line);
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
