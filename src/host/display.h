// src/host/display.h — the user's terminal, on which the video memory is painted
#pragma once

struct Display {
    virtual ~Display() = default;
    virtual void Present() = 0;  // paint what changed in the video memory (rate-limited)
    virtual void PresentNow() = 0;  // paint at once: before the program waits for input
    virtual void Suspend() = 0;  // give the terminal back in its normal mode (shell, exit)
    virtual void Resume() = 0;   // take it again and repaint everything
    virtual void Bell() = 0;
};
