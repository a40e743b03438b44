// src/core/main_loop.h — the terminal itself: received text to the screen, keys to the TNC
#pragma once

#include <cstdint>

struct MainLoopState {
    bool QuitRequested = false;
    bool LocalEcho = true;
    // The last press of the left button on the main screen, for a double click.
    int64_t LastClickMicros = 0;
    int LastClickColumn = 0, LastClickRow = 0;
};

extern MainLoopState Loop;

// Runs until Alt-X sets QuitRequested.
void MainLoop(bool echo);
// The start of MainLoop, and one pass of it; a pass returns whether it took a key or left
// characters in the ring, so that the loop waits for the next event only when it did neither.
void StartMainLoop(bool echo);
bool MainLoopPass();
