// src/host/mouse.h — the mouse as the user's terminal reports it
#pragma once

#include <cstdint>

// One report of the terminal: a button pressed or released, the pointer moved, or a wheel
// turned; the cell is where the pointer stood (1-based column and row).
struct MouseReport {
    enum Kind : uint8_t { Press, Release, Move, WheelUp, WheelDown, WheelLeft, WheelRight };
    enum Button : uint8_t { Left, Middle, Right, NoButton };
    Kind What = Move;
    Button Which = NoButton;
    int16_t Column = 0, Row = 0;
};

// The terminal reports the mouse only while the program asks for it: the rest of the time the
// user's terminal keeps its own text selection.
struct Mouse {
    virtual ~Mouse() = default;
    virtual bool Present() = 0;        // the terminal can report the mouse
    virtual void Report(bool on) = 0;  // switch the terminal's reports on or off
    // The buttons only, where no field waits for a key: a double click on the screen is seen,
    // and the terminal still selects text with Shift held. Report(true) asks for the rest,
    // Report(false) ends it too.
    virtual void ReportClicks() {}
    virtual bool Take(MouseReport& r) = 0;  // the next report that has come; false when none
};
