// src/host/display.h — the user's terminal, on which the video memory is painted
#pragma once

#include <cstdint>

struct Display {
    virtual ~Display() = default;
    // Paints what changed in the video memory when a frame is overdue: a loop that never
    // waits still shows its work. The idle wait paints the frames that are due.
    virtual void Present() = 0;
    virtual void PresentNow() = 0;  // paint at once
    // Microseconds until the next frame may be painted: 0 when something waits to be shown
    // and a frame is due; more while the last frame is less than a frame ago (what changes
    // meanwhile shows then); -1 when the terminal shows everything and the last frame is
    // older. The idle wait ends by then, so a change shows within a frame however long the
    // program waits.
    virtual int64_t MicrosToNextFrame() = 0;
    virtual void Suspend() = 0;  // give the terminal back in its normal mode (shell, exit)
    virtual void Resume() = 0;   // take it again and repaint everything
    virtual void Bell() = 0;     // rings with the next frame
};
