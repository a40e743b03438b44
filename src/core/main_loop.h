// src/core/main_loop.h — the terminal itself: received text to the screen, keys to the TNC
#pragma once

// Runs until Alt-X sets QuitRequested.
void MainLoop(bool echo);
// The start of MainLoop, and one pass of it; a pass returns whether it found a character or a
// key, so that the loop waits for the next event only when it found neither.
void StartMainLoop(bool echo);
bool MainLoopPass();

// which 'T' (transmit window) or 'R' (receive window): records the cursor as that window's
// position and scrolls the window one row when the cursor has left it below.
void KeepInWindow(char which);

// The receive history: a character for the line being filled (what passes 80 characters is not
// stored), and the move to the next line, the oldest line giving way once all 90 are in use.
void AppendToHistory(char c);
void AdvanceHistoryLine();
