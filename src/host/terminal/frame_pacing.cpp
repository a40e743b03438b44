// src/host/terminal/frame_pacing.cpp — when the next frame of the screen may be painted
#include "host/terminal/frame_pacing.h"

// Derives the next frame's time from the gap between the last two frames and any key taken since.
void FramePacing::Reset() {
    last_ = before_ = Never;
    keyTaken_ = false;
}

void FramePacing::Painted(int64_t now) {
    before_ = last_;
    last_ = now;
    keyTaken_ = false;
}

// Frames painted at 0 and 40000 give 72000, or 56000 once a key is taken.
int64_t FramePacing::NextFrameAt() const {
    bool streaming = !keyTaken_ && last_ - before_ <= StreamGapMicros;
    return last_ + (streaming ? StreamFrameMicros : FrameMicros);
}

// With the next frame due at 72000, a change seen at 60000 is overdue from 88000.
bool FramePacing::OverdueInBusyLoop(int64_t now, int64_t changeSeen) const {
    return now - changeSeen >= FrameMicros && now >= NextFrameAt() + FrameMicros;
}
