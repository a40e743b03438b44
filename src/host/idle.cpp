// src/host/idle.cpp — waiting without burning the CPU
#include "host/idle.h"

#include <algorithm>

#include "host/host.h"

namespace {

void (*lineService)() = nullptr;

void ServiceLines() {
    if (lineService) lineService();
}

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

// The wait rule. Until the next frame is due, what the lines bring could not be shown anyway:
// they stay out of the wait (keys and signals still end it) and the wait lasts until the
// frame. Once it is due, or nothing waits for one, the lines wake the wait. After every wake
// both lines are read in one go, with one look at the clock, and the main loop shows all of it
// in one pass. Gives the longest the wait may last.
int64_t WatchLinesUntilFrame(int64_t maxMicros, bool receiving = true) {
    int64_t frame = ShowDueFrame();
    WatchSerialLines(receiving && frame <= 0);
    if (frame >= 0) maxMicros = std::min(maxMicros, std::max<int64_t>(frame, 1));
    return maxMicros;
}

}  // namespace

void WaitForEvents(int64_t maxMicros) {
    maxMicros = WatchLinesUntilFrame(maxMicros);
    if (maxMicros > 0) TheClock().Idle(maxMicros);
    ServiceLines();
}

// The screen goes on showing what changes meanwhile, a frame at a time.
void Delay(int ms, bool receiving) {
    Clock& clock = TheClock();
    int64_t deadline = clock.Micros() + static_cast<int64_t>(ms) * 1000;
    for (;;) {
        int64_t wait = WatchLinesUntilFrame(deadline - clock.Micros(), receiving);
        if (wait <= 0) return;
        clock.Idle(wait);
        if (receiving) ServiceLines();
    }
}

void SetLineService(void (*service)()) {
    lineService = service;
}
