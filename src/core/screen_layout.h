// src/core/screen_layout.h — the fixed screen: frame, title, legend and the status fields
#pragma once

#include <string_view>

void DrawScreenFrame();  // once, on a screen cleared in WindowBack
void ShowStatusLine();   // the fields of rows 1 and 23 that depend on the mode
void DrawClock();        // TimeText at column 10 of row 1, in ClockFore on ClockBack
void ShowInvert();       // columns 18-22 of row 23
void ShowMsgField();     // columns 63-79 of row 1
// One indicator outside the windows, written through the console; the cursor is saved in
// SavedCursorX/SavedCursorY and put back, so typing in the transmit window goes on undisturbed.
void WriteStatusAt(int x, int y, std::string_view text);
