// src/host/idle.cpp — waiting without burning the CPU
#include "host/idle.h"

#include <algorithm>

#include "host/host.h"
#include "serial/hardware.h"

void WaitForEvents(int64_t maxMicros) {
    Display& display = TheDisplay();
    display.Present();
    // Everything at hand has been taken: this is when a due frame is painted, so that the
    // first byte of a burst does not use the frame up.
    int64_t frame = display.MicrosToNextFrame();
    if (frame == 0) {
        display.PresentNow();
        frame = display.MicrosToNextFrame();
    }
    // Until the next frame is due, what the lines bring could not be shown anyway: they stay
    // out of the wait (keys and signals still end it), what they hold by then is read in one
    // go, and bytes already read wait for the frame too.
    bool defer = frame > 0;
    DeferSerialInput(defer);
    if (frame >= 0) maxMicros = std::min(maxMicros, std::max<int64_t>(frame, 1));
    int64_t arrival = defer ? -1 : MicrosToNextArrival();
    if (arrival >= 0) maxMicros = std::min(maxMicros, arrival);
    if (maxMicros > 0) TheClock().Idle(maxMicros);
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
