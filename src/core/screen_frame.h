// src/core/screen_frame.h — the fixed screen's frame, title, legend and clock
#pragma once

// Once, on a screen cleared in WindowBack; from then on the status line shows on it.
void DrawScreenFrame();
void DrawClock();  // TimeText in the clock field, in ClockFore on ClockBack
