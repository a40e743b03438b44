// The idle wait on a clock that goes on while the program works: the lines stay unread until a
// frame can show their bytes, and what is there then is read in one go.
#include "host/idle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/terminal_state.h"
#include "host/port.h"
#include "rig/rig.h"
#include "rig/sim_host.h"
#include "serial/com_driver.h"
#include "serial/com_port.h"
#include "serial/serial_state.h"

namespace {

constexpr int Baud38400 = 9;
constexpr int64_t Char38400 = 260;  // one character time at 38,400 baud 8N1, rounded down

// A clock that wakes for bytes on the line only while the wait watches the lines, as poll(2)
// on Linux does. It still moves only when the program waits, so that the test can say when.
struct RealTimeClock : SimClock {
    SimHost* Host = nullptr;
    void Idle(int64_t maxMicros) override {
        int64_t target = NowMicros + std::max<int64_t>(maxMicros, 1);
        target = std::min(target, (NowMicros / 1000000 + 1) * 1000000);
        target = std::min(target, std::max(Host->Keys.NextEvent(), NowMicros + 1));
        if (SerialLinesWatched())
            target = std::min(target, std::max(Host->Peers[Port::Com1].NextEvent(), NowMicros + 1));
        AdvanceTo(target);
    }
};

// A terminal whose next frame is due when the test says.
struct FrameDisplay : Display {
    int64_t NextFrame = -1;
    int Frames = 0;
    void Present() override {}
    void PresentNow() override { ++Frames; }
    int64_t MicrosToNextFrame() override { return NextFrame; }
    void Suspend() override {}
    void Resume() override {}
    void Bell() override {}
};

struct IdleWait : ::testing::Test {
    SimHost host{1};
    RealTimeClock clock;
    FrameDisplay display;
    void SetUp() override {
        clock.Host = &host;
        host.Peers[Port::Com1].Clock = &clock;
        host.Keys.Clock = &clock;
        HostServices services = Host();
        services.clock = &clock;
        services.display = &display;
        UseHost(services);
        ResetTerminalState();
        ResetComPorts();
        Serial.PortCount = 1;
        ComOpen(Port::Com1, Baud38400, 0, 1, 8);
        InstallComIsr(Port::Com1);
    }
    std::string TakeAll() { return TakeStream(Port::Com1); }
};

}  // namespace

TEST_F(IdleWait, ABurstAfterAQuietLineIsTakenWhole) {
    host.Peers[Port::Com1].SendAt(300000, "0123456789ABCDE");
    while (clock.NowMicros < 300000 + 15 * Char38400) WaitForEvents();
    EXPECT_EQ(TakeAll(), "0123456789ABCDE");
}

TEST_F(IdleWait, WhileAFrameIsNotDueTheLineWaitsAndIsReadInOneGo) {
    WaitForEvents(1000);
    int64_t deferredAt = clock.NowMicros;
    display.NextFrame = 16000;
    host.Peers[Port::Com1].SendAt(deferredAt + 2000, "abc");
    host.Peers[Port::Com1].SendAt(deferredAt + 9000, "defghij");
    WaitForEvents();
    // The wait ended when the frame was due, not when the first bytes came.
    EXPECT_EQ(clock.NowMicros, deferredAt + 16000);
    EXPECT_EQ(TakeAll(), "abcdefghij");
}

// Bytes read at a frame are in the ring at once: the wire's pace was the line's to keep.
TEST_F(IdleWait, WhatIsReadAtAFrameIsTakenAtOnce) {
    WaitForEvents(1000);
    int64_t deferredAt = clock.NowMicros;
    host.Peers[Port::Com1].SendAt(deferredAt, std::string(20, 'x'));
    display.NextFrame = 20 * Char38400 + 100;  // all twenty have come by then
    WaitForEvents();
    EXPECT_EQ(clock.NowMicros, deferredAt + 20 * Char38400 + 100);
    EXPECT_EQ(TakeAll(), std::string(20, 'x'));
}

// A full ring keeps its line in the wait and read: what comes wakes the wait and is taken from
// the line (and dropped), and once the reader has taken a character the next one is kept.
TEST_F(IdleWait, AFullRingKeepsItsLineWatchedAndRead) {
    SimPeer& tnc = host.Peers[Port::Com1];
    tnc.SendAt(1000, std::string(1024, 'f'));
    while (clock.NowMicros < 1000 + 1025 * Char38400) WaitForEvents();
    ASSERT_EQ(Com(Port::Com1).Count(), 1024);

    int64_t more = clock.NowMicros + 50000;
    tnc.SendAt(more, "more");
    WaitForEvents();
    EXPECT_LT(clock.NowMicros, more + 2 * Char38400) << "the line was left out of the wait";
    while (clock.NowMicros < more + 5 * Char38400) WaitForEvents();
    EXPECT_TRUE(tnc.WireIdle() && tnc.Arrived.empty()) << "the line was not read";

    PortEvent first;
    ASSERT_TRUE(ComTake(Port::Com1, first));
    int64_t z = clock.NowMicros + 1000;
    tnc.SendAt(z, "z");
    while (clock.NowMicros < z + 2 * Char38400) WaitForEvents();
    EXPECT_EQ(TakeAll(), std::string(1023, 'f') + "z");
}
