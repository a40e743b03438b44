// src/host/idle.h — waiting without burning the CPU
#pragma once

#include <cstdint>

// Called by a polling loop when its poll found nothing: paints the screen when a frame is due,
// blocks until a key, a received byte or a carrier change may be there (at most maxMicros,
// never past the next second of the clock, and without looking at the serial lines until the
// next frame is due), then reads what arrived on the serial lines into the ports' rings.
void WaitForEvents(int64_t maxMicros = 1000000);

// Sleeps ms milliseconds. Serial input keeps arriving into the rings meanwhile, unless told
// not to: then it waits in the lines (the PC's interrupts off), and a sender that keeps
// sending is held back by its line.
void Delay(int ms, bool receiving = true);

// What reads the serial lines into the ports' rings after each wake. The ports put it in place
// once they take characters, so that the wait, below them, needs to know nothing of them.
void SetLineService(void (*service)());
