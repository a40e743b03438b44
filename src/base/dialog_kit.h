// src/base/dialog_kit.h — what every dialog does: write at a place, wait for a key, ask for a
// name, and refuse a file with its reason
#pragma once

#include <string_view>

#include "base/screen_layout.h"
#include "host/files/text_file.h"
#include "host/keyboard.h"
#include "text/text.h"

// Writes through the console from a place on (a field's start), in the console's colours; the
// cursor is left behind the text.
void WriteConsoleAt(int x, int y, std::string_view text);
inline void WriteConsoleAt(const Window& field, std::string_view text) {
    WriteConsoleAt(field.left, field.top, text);
}

// The wait for a key that a dialog leaves waiting is the keyboard's own WaitForKey.

// Writes the question at the start of a field and reads the answer where the question leaves
// the cursor, or at the start of the answer field when there is one; the answer keeps what it
// holds and what fits inside the newest window's frame.
int Ask(const Window& at, std::string_view question, const Window* answerAt, char* chars, int max);
template <std::size_t N>
void Ask(const Window& at, std::string_view question, Text<N>& answer) {
    char chars[N];
    int length = Ask(at, question, nullptr, chars, static_cast<int>(N));
    answer = std::string_view(chars, static_cast<std::size_t>(length));
}
template <std::size_t N>
void Ask(const Window& at, std::string_view question, const Window& answerAt, Text<N>& answer) {
    char chars[N];
    int length = Ask(at, question, &answerAt, chars, static_cast<int>(N));
    answer = std::string_view(chars, static_cast<std::size_t>(length));
}

// The name dialog: it opens, asks the question on its prompt row and reads the name at the
// answer field. False, with the dialog closed again, when the operator typed nothing; otherwise
// the dialog stays open, for the refusal of the file it names.
void OpenNameDialog();
template <std::size_t N>
bool AskName(std::string_view question, const Window& answerAt, Text<N>& name) {
    OpenNameDialog();
    Ask(NamePromptField, question, answerAt, name);
    if (!name.empty()) return true;
    CloseWindow();
    return false;
}

// What is wrong with a file: label, name and why at the start of a field ("File: NOTE.TXT
// Already Exists"), then the system's reason, if any, beside them, or at the start of the row
// below when the window has no room for it there.
void WriteFileProblem(const Window& at, std::string_view label, std::string_view name,
                      std::string_view why, std::string_view reason = "");

// The program's way of refusing a file: its problem in the refusal field, a beep, "Press Any
// Key to CONTINUE" at the start of the continue field, then a wait for a key that is left
// unread, so that the main loop takes it next. The fields are the name dialog's unless a
// dialog has its own; the dialog stays open.
void RefuseFile(std::string_view label, std::string_view name, std::string_view why,
                std::string_view reason = "", const Window& refusal = NameRefusalField,
                const Window& press = NameContinueField);
// A file that is not there: label, name and " Does Not Exist".
void RefuseMissingFile(std::string_view label, std::string_view name,
                       const Window& refusal = NameRefusalField,
                       const Window& press = NameContinueField);
// A file that is there but cannot be used: label, name, ": " and the system's reason
// ("File: C:NOTES.TXT: Is a directory").
void RefuseFaultyFile(std::string_view label, const TextFile& file,
                      const Window& refusal = NameRefusalField,
                      const Window& press = NameContinueField);
// Opens the file a dialog names for reading while the dialog is still open: a file that is not
// there or cannot be opened is refused there, with its reason. False when refused.
bool OpenNamedFile(std::string_view label, std::string_view name, TextFile& file);
