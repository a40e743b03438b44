// src/host/idle.cpp — waiting without burning the CPU
#include "host/idle.h"

#include <algorithm>

#include "host/host.h"
#include "serial/hardware.h"

void WaitForEvents(int64_t maxMicros) {
    Display& display = TheDisplay();
    display.Present();
    int64_t frame = display.MicrosToNextFrame();
    if (frame >= 0) maxMicros = std::min(maxMicros, std::max<int64_t>(frame, 1));
    Clock& clock = TheClock();
    int64_t arrival = MicrosToNextArrival();
    if (arrival >= 0)
        maxMicros = std::min(maxMicros, std::max(arrival, clock.ArrivalBatchMicros()));
    if (maxMicros > 0) clock.Idle(maxMicros);
    ServiceInterrupts();
}

void Delay(int ms) {
    TheDisplay().Present();
    Clock& clock = TheClock();
    int64_t deadline = clock.Micros() + static_cast<int64_t>(ms) * 1000;
    for (int64_t now = clock.Micros(); now < deadline; now = clock.Micros()) {
        int64_t wait = deadline - now;
        int64_t arrival = MicrosToNextArrival();
        if (arrival >= 0) wait = std::min(wait, std::max<int64_t>(arrival, 1));
        clock.Idle(wait);
        ServiceInterrupts();
    }
}
