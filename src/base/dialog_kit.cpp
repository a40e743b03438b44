// src/base/dialog_kit.cpp — what every dialog does: write at a place, wait for a key, ask for a
// name, and refuse a file with its reason
#include "base/dialog_kit.h"

#include <algorithm>

#include "base/beep.h"
#include "base/window_state.h"
#include "host/files/dos_names.h"
#include "screen/console.h"
#include "screen/window_kit.h"

// Dialogs are put together from these steps: write at a place, read an answer, refuse a file. The
// refusals all pass through RefuseFile, which has WriteFileProblem lay out the text before it
// beeps and waits. They draw into a window that is already open and leave it open, so the caller
// closes it.
void WriteConsoleAt(int x, int y, std::string_view text) {
    SetCursor(x, y);
    ConsoleWrite(text);
}

int Ask(const Window& at, std::string_view question, const Window* answerAt, char* chars, int max) {
    WriteConsoleAt(at, question);
    // With no answer field the cursor stays behind the question, and the answer is read there.
    if (answerAt) SetCursor(*answerAt);
    return ReadLine(chars, max);
}

void OpenNameDialog() {
    OpenWindow(NameDialog, Windows.WindowFore, Windows.WindowBack, FrameDouble);
}

void WriteFileProblem(const Window& at, std::string_view label, std::string_view name,
                      std::string_view why, std::string_view reason) {
    WriteConsoleAt(at, label);
    ConsoleWrite(name);
    ConsoleWrite(why);
    if (reason.empty()) return;
    int column = 0, row = 0;
    GetCursor(column, row);
    // A reason of 14 characters from column 60 ends in column 73: it stays if at.right is 73 and
    // moves down a row if it is 72.
    if (column + static_cast<int>(reason.size()) - 1 > at.right) SetCursor(at.left, at.top + 1);
    GetCursor(column, row);
    // A reason too long for its row is cut at the right edge; the 0 keeps a negative width from
    // becoming a huge size.
    ConsoleWrite(reason.substr(0, static_cast<std::size_t>(std::max(at.right - column + 1, 0))));
}

void RefuseFile(std::string_view label, std::string_view name, std::string_view why,
                std::string_view reason, const Window& refusal, const Window& press) {
    WriteFileProblem(refusal, label, name, why, reason);
    Beep();
    WriteConsoleAt(press, "Press Any Key to CONTINUE");
    WaitForKey();
}

void RefuseMissingFile(std::string_view label, std::string_view name, const Window& refusal,
                       const Window& press) {
    RefuseFile(label, name, " Does Not Exist", "", refusal, press);
}

void RefuseFaultyFile(std::string_view label, const TextFile& file, const Window& refusal,
                      const Window& press) {
    RefuseFile(label, file.Name, ": ", FileErrorReason(file.Error), refusal, press);
}

bool OpenNamedFile(std::string_view label, std::string_view name, TextFile& file) {
    // Tested before opening, so that a missing file gets its own wording instead of the system's
    // reason.
    if (!FileExists(name)) {
        RefuseMissingFile(label, name);
        return false;
    }
    // On true the file is left open, and the caller has to close it.
    if (TryOpenText(file, name, FileMode::Read)) return true;
    RefuseFaultyFile(label, file);
    return false;
}
