// src/aids/listen_timer.h — the countdown of a listen for an answer, on the PC's timer ticks
#pragma once

#include <cstdint>

// The tick count restarts every day on a PC: a day holds 1,573,040 ticks.
constexpr uint32_t TicksPerDay = 0x1800B0;

void StartTimer(uint32_t& t);  // t := the tick count now
// Whole seconds from start to now, at 18.2 ticks a second; a count that has restarted at
// midnight in between still gives the time that passed.
int32_t ElapsedSeconds(uint32_t start, uint32_t now);
// ListenTime minus the seconds passed, never below 0, at column 68 of row 23.
void ShowCountdown(uint32_t t);
// More than limit seconds have passed since t.
bool TimedOut(uint32_t t, int16_t limit);
