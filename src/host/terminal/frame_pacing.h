// src/host/terminal/frame_pacing.h — when the next frame of the screen may be painted
#pragma once

#include <cstdint>

// A frame costs the same whether it shows one character or a line, and most of that cost is
// the wake-up and the write around it: while text streams in, every other 60 Hz frame is
// left out. The rule:
//   - a frame follows the one before it by a 60 Hz frame (16 ms);
//   - while text streams in, by two (32 ms, 30 a second). Text streams when the last frame
//     came within three 60 Hz frames (48 ms) of the one before it;
//   - a key taken since the last frame brings back the 16 ms, so that its echo shows within a
//     60 Hz frame however much text streams in meanwhile.
// The first text after a quiet line, and an isolated burst, come after a gap longer than the
// rule asks for: they are painted at once.
class FramePacing {
public:
    static constexpr int64_t FrameMicros = 16000;
    static constexpr int64_t StreamFrameMicros = 2 * FrameMicros;
    static constexpr int64_t StreamGapMicros = 3 * FrameMicros;

    void Reset();               // no frame painted yet: the next is due at once
    void Painted(int64_t now);  // a frame has gone to the terminal
    void KeyTaken() { keyTaken_ = true; }
    int64_t NextFrameAt() const;  // the earliest time of the next frame, in microseconds
    // A loop that never waits paints a change itself once the change has waited a frame
    // (changeSeen: when it was first seen) and the frame it waits for is a frame overdue. A
    // loop that does wait leaves the frame to its wait: the text of one wake-up is taken in
    // many passes, and a frame painted among them would leave most of it a frame late.
    bool OverdueInBusyLoop(int64_t now, int64_t changeSeen) const;

private:
    static constexpr int64_t Never = INT64_MIN / 4;
    int64_t last_ = Never, before_ = Never;
    bool keyTaken_ = false;
};
