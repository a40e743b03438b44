// src/host/display.h — the user's terminal, on which the video memory is painted
#pragma once

#include <cstdint>

struct Display {
    virtual ~Display() = default;
    virtual void Present() = 0;     // paint what changed in the video memory (rate-limited)
    virtual void PresentNow() = 0;  // paint at once
    // Microseconds until the next frame is due for what changed since the last one; -1 when
    // the terminal shows everything. The idle wait ends by then, so a change shows within a
    // frame however long the program waits.
    virtual int64_t MicrosToNextFrame() = 0;
    virtual void Suspend() = 0;  // give the terminal back in its normal mode (shell, exit)
    virtual void Resume() = 0;   // take it again and repaint everything
    virtual void Bell() = 0;
};
