// tests/rig/rig.h — the program's state on the simulated host, for tests
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/port.h"
#include "host/scan_codes.h"
#include "host/video.h"
#include "rig/sim_host.h"
#include "text/text.h"
#include "tnc/mode.h"

// A mode and the transmit state print as the status line shows them.
inline void PrintTo(Mode mode, std::ostream* out) {
    *out << DisplayName(mode);
}
inline void PrintTo(TxRx state, std::ostream* out) {
    *out << DisplayName(state);
}

// The mode that the status line shows by this name: the tests' tables name the modes as the
// operator sees them.
inline Mode ModeNamed(std::string_view name) {
    for (const ModeTraits& mode : AllModes())
        if (mode.name == name) return mode.mode;
    throw std::invalid_argument("no mode is shown by that name");
}

constexpr int64_t Ms(int64_t ms) {
    return ms * 1000;
}

// Starts the program on a simulated host with the given number of COM ports through the
// start-up's own steps (its parts afresh, the lines taken and, unless told not to, the printer
// channel and the ports opened), and runs the main loop in virtual time. Everything is read back
// from where a user or the TNC would see it: the screen's cells, the bytes the peer received with
// their times, the beeps.
struct Rig {
    SimHost Host;

    explicit Rig(int ports = 1, bool openPorts = true);
    ~Rig();

    SimPeer& Peer(Port port = Port::Com1) { return Host.Peers[port]; }
    SimKeyboard& Keys() { return Host.Keys; }
    int64_t Now() const { return Host.Clock.NowMicros; }

    // Keys at a virtual time (ms from now when relative): text, or an extended key.
    void Type(std::string_view text, int64_t atMs = 0);
    void Extended(uint8_t scanCode, int64_t atMs = 0);

    void StartLoop(bool echo = true);  // the start of the main loop
    // Runs main loop passes until the condition holds or ms of virtual time have passed; false
    // when the time ran out first.
    bool RunUntil(const std::function<bool()>& done, int64_t ms = 10000);
    void RunFor(int64_t ms);
    // Runs until every peer has sent all it was given and the active port's ring is empty.
    bool RunUntilQuiet(int64_t ms = 60000);

    // The screen.
    std::string Row(int y) const;  // all 80 columns
    std::string Text(int x, int y, int length) const;
    const Cell& At(int x, int y) const { return Video().At(x, y); }
    int CursorX() const { return Video().CursorX; }
    int CursorY() const { return Video().CursorY; }
    bool ScreenShows(std::string_view text) const;

    // What the TNC received; with times: "@ms" marks before bytes sent after a pause.
    std::string Sent(Port port = Port::Com1) const { return Host.Peers[port].ReceivedText(); }
    std::string SentWithPauses(Port port = Port::Com1, int64_t minPauseMs = 50) const;
};

// Takes everything the port's stream holds, as the driver gives it: the characters as they
// are, each change named in braces ({carrier on}, {carrier off}, {gone}, {back}).
std::string TakeStream(Port port);

// Readable form of bytes: control characters as <03>, <CR>, <LF>.
std::string Visible(std::string_view bytes);
