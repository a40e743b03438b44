// src/base/window_state.h — the windows' colours and where text goes on in each of them
#pragma once

#include <cstdint>

#include "base/screen_layout.h"

// The colours are chosen once at the start (monochrome or not, and whether the title screen
// shows); the cursors move with the text written into the two windows.
struct WindowState {
    uint8_t WindowFore = 15, WindowBack = 1;
    uint8_t HelpFore = 10, HelpBack = 0;
    uint8_t ClockFore = 15, ClockBack = 0;
    bool Monochrome = false;
    bool SkipTitle = false;
    int RxCursorX = ReceiveWindow.left, RxCursorY = ReceiveWindow.top;
    int TxCursorX = TransmitWindow.left, TxCursorY = TransmitWindow.top;
};

extern WindowState Windows;
