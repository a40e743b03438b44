// src/core/exit_files.cpp — the files the exit closes and writes while the screen still stands
#include "core/exit_files.h"

#include <cstdio>
#include <string_view>

#include "base/beep.h"
#include "base/dialog_kit.h"
#include "base/screen_layout.h"
#include "base/window_state.h"
#include "files/capture.h"
#include "files/mail.h"
#include "host/files/text_file.h"
#include "host/keyboard.h"
#include "host/scan_codes.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "text/control_chars.h"

namespace {

enum class Choice { TryAgain, Leave };

// The window over the screen that names the file and the reason; with a way to try again, T
// (or Enter) tries again and L (or Esc, Alt-X) leaves without the file, else any key goes on.
Choice AskAboutFile(std::string_view name, int error, bool canTryAgain) {
    OpenWindow(ExitBox, Windows.WindowFore, Windows.WindowBack, FrameDouble);
    char line[120];
    std::snprintf(line, sizeof line, "%.*s could not be written:", static_cast<int>(name.size()),
                  name.data());
    WriteConsoleAt(ExitTextField, line);
    WriteConsoleAt(ExitReasonField, FileErrorReason(error));
    WriteConsoleAt(ExitChoiceField, canTryAgain ? "T: try again   L: leave without it"
                                                : "Closed with what it holds; a key goes on");
    Beep();
    Choice choice = Choice::Leave;
    for (;;) {
        Key key = ReadWholeKey();
        if (!canTryAgain) break;
        // A choice is a key pressed: a paste chooses nothing.
        bool typed = key.IsChar() && !key.Pasted;
        if (typed && (key.Char == 'T' || key.Char == 't' || key.Char == CarriageReturn)) {
            choice = Choice::TryAgain;
            break;
        }
        if ((key.IsExtended() && key.Scan == Scan::AltX) ||
            (typed && (key.Char == 'L' || key.Char == 'l' || key.Char == Esc)))
            break;
    }
    CloseWindow();
    return choice;
}

}  // namespace

ConfigFault CloseExitFiles() {
    if (FileFault fault = StopCapture()) AskAboutFile(fault.Name, fault.Error, false);
    if (FileFault fault = CloseMailFile()) AskAboutFile(fault.Name, fault.Error, false);
    for (;;) {
        ConfigFault fault = WriteBackConfiguration();
        if (!fault || AskAboutFile(ConfigFileName, fault.SystemError, true) == Choice::Leave)
            return fault;
    }
}
