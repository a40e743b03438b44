// src/host/polled_input.h — an input the idle wait polls beside the serial lines: the user's
// terminal
#pragma once

#include <cstdint>

struct PolledInput {
    virtual ~PolledInput() = default;
    // The descriptor to poll for bytes; -1: none, or there is no room for what it would bring.
    virtual int Fd() = 0;
    // After the poll: reads what is there (readable), as far as there is room, without blocking.
    virtual void Polled(bool readable, int64_t nowMicros) = 0;
    // When what is held turns into input without another byte (a lone Escape, a cut-off
    // sequence), in TheClock() micros; -1: nothing waits.
    virtual int64_t Deadline() = 0;
};
