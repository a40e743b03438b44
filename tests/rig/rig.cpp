// tests/rig/rig.cpp — the program's state on the simulated host, for tests
#include "rig/rig.h"

#include <cstdio>

#include "base/window_state.h"
#include "core/main_loop.h"
#include "core/startup.h"
#include "files/capture.h"
#include "host/exit_chain.h"
#include "host/idle.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "serial/com_driver.h"

// The start-up's own steps, less the screen and TMARK.SYS: the screen stays blank in the
// colours the frame leaves, and the ports keep the settings of an unconfigured port.
Rig::Rig(int ports, bool openPorts) : Host(ports) {
    StartParts();  // no mouse, unless a test gives the host one and calls InitKeyReader again
    Video() = VideoMemory{};
    TextColor(Windows.WindowFore);
    TextBackground(Windows.WindowBack);
    TakeSerialLines();
    // With openPorts false the set-up ends here: the lines are taken, but no printer channel or
    // port is opened and the cursor is not placed.
    if (!openPorts) return;
    OpenPrinterChannel();
    OpenPorts();
    SetCursor(Windows.RxCursorX, Windows.RxCursorY);
}

// The handlers run in the body, before the member Host is destroyed, so they still find the
// simulated devices they may need.
Rig::~Rig() {
    RunExitHandlers();
}

// The delay counts from the current virtual time, and the whole text falls due at that one moment.
void Rig::Type(std::string_view text, int64_t atMs) {
    Host.Keys.TypeAt(Now() + Ms(atMs), text);
}

void Rig::Extended(uint8_t scanCode, int64_t atMs) {
    Host.Keys.ExtendedAt(Now() + Ms(atMs), scanCode);
}

void Rig::StartLoop(bool echo) {
    StartMainLoop(echo);
}

// Tests the condition before the first pass, so one that already holds costs neither a pass nor
// any time.
bool Rig::RunUntil(const std::function<bool()>& done, int64_t ms) {
    int64_t deadline = Now() + Ms(ms);
    while (!done()) {
        // The deadline and a quit request are looked at only between passes. The condition is
        // asked once more here, so it must bear being called twice in a row.
        if (Now() >= deadline || Loop.QuitRequested) return done();
        // What the pass did may be what was waited for: the wait comes only if it was not.
        if (!MainLoopPass() && !done()) WaitForEvents(deadline - Now());
    }
    return true;
}

// The condition never holds, so only the time or a quit request ends the run.
void Rig::RunFor(int64_t ms) {
    RunUntil([] { return false; }, ms);
}

bool Rig::RunUntilQuiet(int64_t ms) {
    return RunUntil(
        [this] {
            // A byte goes from the peer's wire to Arrived and then to the port's ring; all three
            // must be empty, or something is still on its way.
            for (const SimPeer& peer : Host.Peers)
                if (!peer.WireIdle() || !peer.Arrived.empty()) return false;
            return !ComCharReady();
        },
        ms);
}

std::string Rig::Row(int y) const {
    return Text(1, y, 80);
}

// The text is cut at the right edge: on 80 columns, Text(78, y, 10) gives three characters.
std::string Rig::Text(int x, int y, int length) const {
    std::string text;
    for (int i = 0; i < length && x + i <= ScreenColumns; ++i)
        text += static_cast<char>(Video().At(x + i, y).Char);
    return text;
}

// Rows are searched one at a time, so a text that wraps onto the next row is not found.
bool Rig::ScreenShows(std::string_view text) const {
    for (int y = 1; y <= ScreenRows; ++y)
        if (Row(y).find(text) != std::string::npos) return true;
    return false;
}

std::string Rig::SentWithPauses(Port port, int64_t minPauseMs) const {
    std::string text;
    int64_t last = -1;
    for (const auto& s : Host.Peers[port].Received) {
        // The first byte has no byte before it, so it never gets a mark. Times are those of
        // arrival at the peer, rounded to the nearest millisecond: a gap of 50,600 microseconds
        // gives [51ms].
        if (last >= 0 && s.Micros - last >= Ms(minPauseMs)) {
            char mark[32];
            std::snprintf(mark, sizeof mark, "[%lldms]",
                          static_cast<long long>((s.Micros - last + 500) / 1000));
            text += mark;
        }
        text += Visible(std::string(1, static_cast<char>(s.Byte)));
        last = s.Micros;
    }
    return text;
}

std::string TakeStream(Port port) {
    std::string stream;
    for (PortEvent event; ComTake(port, event);) {
        switch (event.What) {
            case PortEvent::Kind::Character:
                stream += static_cast<char>(event.Char);
                break;
            case PortEvent::Kind::CarrierOn:
                stream += "{carrier on}";
                break;
            case PortEvent::Kind::CarrierOff:
                stream += "{carrier off}";
                break;
            case PortEvent::Kind::LineGone:
                stream += "{gone}";
                break;
            case PortEvent::Kind::LineBack:
                stream += "{back}";
                break;
        }
    }
    return stream;
}

std::string Visible(std::string_view bytes) {
    std::string text;
    // Read as unsigned, a byte of 0x80 or more stays positive: 0xE4 gives <E4>, where a signed
    // char would widen to eight hex digits and overrun the room in hex.
    for (unsigned char c : bytes) {
        if (c == '\r')
            text += "<CR>";
        else if (c == '\n')
            text += "<LF>";
        else if (c < 32 || c >= 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            text += hex;
        } else
            text += static_cast<char>(c);
    }
    return text;
}
