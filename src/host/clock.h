// src/host/clock.h — local time, the PC's tick counter and the idle wait
#pragma once

#include <cstdint>

struct LocalTime {
    int Year = 1995, Month = 1, Day = 1;  // month 1-12, day 1-31
    int Weekday = 0;                      // 0 Sunday ... 6 Saturday
    int Hour = 0, Minute = 0, Second = 0;
};

struct Clock {
    virtual ~Clock() = default;
    virtual int64_t Micros() = 0;  // monotonic, from an arbitrary start
    // The same clock, a few milliseconds behind at most and cheaper to read: for the checks a
    // busy loop makes on every pass (is a frame overdue, is it time to ask the terminal).
    virtual int64_t RoughMicros() { return Micros(); }
    virtual LocalTime Now() = 0;  // the wall clock
    // The wall clock in UTC, as the station log takes its times; a clock without a time zone
    // (the simulated one) gives its own time.
    virtual LocalTime UtcNow() { return Now(); }
    // Blocks until something may have happened (a key, a received byte, a carrier change), or
    // at most maxMicros, or the next second of the wall clock, whichever comes first. Called
    // by every polling loop when a poll found nothing, so that waiting costs no CPU.
    virtual void Idle(int64_t maxMicros) = 0;
};

// About 18.2 a second, monotonic: the listen timer never jumps at midnight.
uint32_t Ticks();
