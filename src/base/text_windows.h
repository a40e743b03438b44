// src/base/text_windows.h — the receive and transmit windows as text goes into them
#pragma once

#include <string_view>

#include "base/screen_layout.h"

// Records the cursor as that window's position and scrolls the window one row when the cursor
// has left it below.
void KeepInWindow(TextWindow which);

// Writes a message at the console cursor so that it keeps to the window the cursor stands in
// (the receive window, or the transmit window): KeepInWindow runs before each character and
// after the last, so a line end on a window's last row scrolls the window instead of writing
// over the frame below it. Outside the windows, and while a kit window is open, it is plain
// console output.
void WriteInWindow(std::string_view text);
// A notice of the program's own, written so (its line ends as it gives them) and kept in the
// receive history too.
void ShowNotice(std::string_view text);

// A line and its line end through WriteInWindow: the echo of what went to the TNC (a script's
// line, a command, an initialisation line), which may start anywhere in the row the operator's
// typing left.
void WriteLineInWindow(std::string_view line);
