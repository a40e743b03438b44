// src/core/main_loop.h — the terminal itself: received text to the screen, keys to the TNC
#pragma once

#include <string_view>

#include "core/screen_layout.h"

// Runs until Alt-X sets QuitRequested.
void MainLoop(bool echo);
// The start of MainLoop, and one pass of it; a pass returns whether it found a character or a
// key, so that the loop waits for the next event only when it found neither.
void StartMainLoop(bool echo);
bool MainLoopPass();

// Records the cursor as that window's position and scrolls the window one row when the cursor
// has left it below.
void KeepInWindow(TextWindow which);

// The receive history as the main loop keeps it: a character joins the line being filled (what
// passes 80 characters is dropped); after a carriage return the next line is filled, and past
// line 90 the oldest line goes. The operations that read the receive stream themselves use them
// too.
void AppendToHistory(char c);
void AdvanceHistoryLine();
// Writes a message at the console cursor so that it keeps to the window the cursor stands in
// (the receive window, or the transmit window): KeepInWindow runs before each character and
// after the last, so a line end on a window's last row scrolls the window instead of writing
// over the frame below it. Outside the windows, and while a kit window is open, it is plain
// console output.
void WriteInWindow(std::string_view text);
