// src/aids/listen_timer.cpp — the countdown of a listen for an answer, on the PC's timer ticks
#include "aids/listen_timer.h"

#include <cstdio>

#include "base/screen_layout.h"
#include "base/station.h"
#include "host/clock.h"
#include "screen/console.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"

void StartTimer(uint32_t& t) {
    t = Ticks();
}

int32_t ElapsedSeconds(uint32_t start, uint32_t now) {
    int64_t ticks = (static_cast<int64_t>(now) - static_cast<int64_t>(start)) % TicksPerDay;
    if (ticks < 0) ticks += TicksPerDay;
    return static_cast<int32_t>(ticks * 10 / 182);
}

void ShowCountdown(uint32_t t) {
    int32_t remaining = Station.ListenTime - ElapsedSeconds(t, Ticks());
    if (remaining < 0) remaining = 0;
    // The field holds three digits: a longer listen (a TMARK.SYS written by hand) shows 999
    // until less is left, rather than running into the transmit state beside it.
    constexpr int32_t Widest = 999;
    static_assert(CountdownField.width() == 3);
    if (remaining > Widest) remaining = Widest;
    SavedCursor saved;
    SetCursor(CountdownField);
    // The blanks behind the number wipe the last digits of a longer one shown before.
    char shown[8];
    std::snprintf(shown, sizeof shown, "%-3d", static_cast<int>(remaining));
    ConsoleWrite(shown);
}

bool TimedOut(uint32_t t, int16_t limit) {
    return ElapsedSeconds(t, Ticks()) > limit;
}
