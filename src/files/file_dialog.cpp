// src/files/file_dialog.cpp — the name windows of the file commands and their refusal
#include "files/file_dialog.h"

#include <cstdio>
#include <cstring>

#include "core/common.h"
#include "host/files.h"
#include "host/host.h"
#include "host/idle.h"
#include "screen/console.h"
#include "screen/window_kit.h"

namespace {

constexpr char CtrlZ = 0x1A;
// Enough to find a Ctrl-Z behind the part of a long line that is kept.
constexpr int LongestLookedAt = 1024;

}  // namespace

int AskInWindow(int x, int y, std::string_view prompt, char* chars, int max, int readX, int readY) {
    SetCursor(x, y);
    ConsoleWrite(prompt);
    if (readX > 0) SetCursor(readX, readY);
    return ReadLine(chars, max);
}

void RefuseMissingFile(std::string_view label, std::string_view name, int x, int y, int pressX,
                       int pressY) {
    SetCursor(x, y);
    ConsoleWrite(label);
    ConsoleWrite(name);
    ConsoleWrite(" Does Not Exist");
    Beep();
    SetCursor(pressX, pressY);
    ConsoleWrite("Press Any Key to CONTINUE");
    while (!TheKeyboard().KeyPressed()) WaitForEvents();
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
