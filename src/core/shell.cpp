// src/core/shell.cpp — a command interpreter in the middle of a session
#include "core/shell.h"

#include <cstdlib>

#include "host/host.h"
#include "screen/console.h"
#include "screen/window_kit.h"

namespace {
// Saves the screen, hands control to an interpreter chosen from the environment, then restores the
// screen and disposes of the saved copy.
constexpr const char* Banner = "Type <EXIT> to return to TIDEMARK";
}

void RunShell() {
    SaveScreen(1);
    ClearScreen();
    ConsoleWriteLine(Banner);
    const char* path = std::getenv("COMSPEC");
    // A variable set to an empty text counts as unset.
    if (!path || !*path) path = std::getenv("SHELL");
    if (!path || !*path) path = "/bin/sh";
    TheProcess().RunShell(path, Banner);
    RestoreScreen(1);
    DisposeScreen(1);
}
