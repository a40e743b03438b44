// src/host/idle.cpp — waiting without burning the CPU
#include "host/idle.h"

#include <algorithm>

#include "host/hardware.h"
#include "host/host.h"

namespace {

// Everything at hand has been taken when a wait begins: this is when a due frame is painted,
// so that the first byte of a burst does not use the frame up. Gives the microseconds until
// the next frame may be painted (-1: nothing waits for one).
int64_t ShowDueFrame() {
    Display& display = TheDisplay();
    display.Present();
    int64_t frame = display.MicrosToNextFrame();
    if (frame == 0) {
        display.PresentNow();
        frame = display.MicrosToNextFrame();
    }
    return frame;
}

}  // namespace

void WaitForEvents(int64_t maxMicros) {
    int64_t frame = ShowDueFrame();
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

// The screen goes on showing what changes meanwhile, a frame at a time.
void Delay(int ms) {
    Clock& clock = TheClock();
    int64_t deadline = clock.Micros() + static_cast<int64_t>(ms) * 1000;
    for (;;) {
        int64_t frame = ShowDueFrame();
        int64_t now = clock.Micros();
        if (now >= deadline) return;
        int64_t wait = deadline - now;
        if (frame > 0) wait = std::min(wait, frame);
        int64_t arrival = MicrosToNextArrival();
        if (arrival >= 0) wait = std::min(wait, std::max<int64_t>(arrival, 1));
        clock.Idle(wait);
        ServiceInterrupts();
    }
}
