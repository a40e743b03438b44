// src/core/main_loop.h — the terminal itself: received text to the screen, keys to the TNC
#pragma once

#include <cstdint>
#include <string_view>

#include "base/screen_layout.h"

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
// What a reader of the receive stream does with each character it takes and shows, where the
// readers differ: the main loop, the waits for a reply, the listen after a CQ and the ASCII
// download each have their own rule, beside the reader. The character is written at the console
// cursor (where the reader keeps the receive position) and the receive window kept in its rows.
struct ReceiveRule {
    bool KeepFirst = false;       // the window is kept before writing; otherwise after
    bool FormFeedClears = false;  // a form feed blanks the receive window and is nothing more
    bool History = false;         // appended to the history line being filled
    // Runs between the history and the records: the main loop's checks of the received text.
    void (*Check)(char c) = nullptr;
    // Last, the records the reader keeps of the text: the capture file, the printer, the mail
    // file, as its feature keeps them.
    void (*Record)(char c) = nullptr;
};
// Takes the active port's next character and shows it by the rule; false when none is there.
bool TakeReceived(const ReceiveRule& rule, char& c);

// Writes a message at the console cursor so that it keeps to the window the cursor stands in
// (the receive window, or the transmit window): KeepInWindow runs before each character and
// after the last, so a line end on a window's last row scrolls the window instead of writing
// over the frame below it. Outside the windows, and while a kit window is open, it is plain
// console output.
void WriteInWindow(std::string_view text);
