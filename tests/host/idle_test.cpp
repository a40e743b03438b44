// The idle wait on a clock that goes on while the program works: the lines stay unread until a
// frame can show their bytes, and what was read in one go reaches the ring at the wire's pace
// from the moment the deferral began, never earlier.
#include "host/idle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/state.h"
#include "host/hardware.h"
#include "rig/sim_host.h"
#include "serial/com_driver.h"

namespace {

constexpr int Baud38400 = 9;
constexpr int64_t Char38400 = 260;  // one character time at 38,400 baud 8N1, rounded down

// Time that is not virtual to the emulation: bytes read from a line may have come at any time
// since it was last looked at. It still moves only when the program waits, so that the test
// can say when; like poll(2) on Linux, a wait ends for bytes on the line only while the
// emulation wants them.
struct RealTimeClock : SimClock {
    SimHost* Host = nullptr;
    bool IsVirtual() const override { return false; }
    void Idle(int64_t maxMicros) override {
        int64_t target = NowMicros + std::max<int64_t>(maxMicros, 1);
        target = std::min(target, (NowMicros / 1000000 + 1) * 1000000);
        target = std::min(target, std::max(Host->Keys.NextEvent(), NowMicros + 1));
        if (SerialWantsInput(1))
            target = std::min(target, std::max(Host->Peers[1].NextEvent(), NowMicros + 1));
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
        host.Peers[1].Clock = &clock;
        host.Keys.Clock = &clock;
        HostServices services = Host();
        services.clock = &clock;
        services.display = &display;
        UseHost(services);
        ResetTerminalState();
        ResetHardware();
        State.PortCount = 1;
        ComOpen(1, Baud38400, 0, 1, 8);
        InstallComIsr(1);
    }
    std::string TakeAll() {
        std::string text;
        for (uint8_t c = 0; ComTakeChar(1, c);) text += static_cast<char>(c);
        return text;
    }
};

}  // namespace

TEST_F(IdleWait, ABurstAfterAQuietLineIsTakenWhole) {
    host.Peers[1].SendAt(300000, "0123456789ABCDE");
    while (clock.NowMicros < 300000) WaitForEvents();
    EXPECT_EQ(TakeAll(), "0123456789ABCDE") << "the bytes came at some time since the last look";
}

TEST_F(IdleWait, WhileAFrameIsNotDueTheLineWaitsAndIsReadInOneGo) {
    WaitForEvents(1000);
    int64_t deferredAt = clock.NowMicros;
    display.NextFrame = 16000;
    host.Peers[1].SendAt(deferredAt + 2000, "abc");
    host.Peers[1].SendAt(deferredAt + 9000, "defghij");
    WaitForEvents();
    // The wait ended when the frame was due, not when the first bytes came.
    EXPECT_EQ(clock.NowMicros, deferredAt + 16000);
    EXPECT_EQ(TakeAll(), "abcdefghij");
}

TEST_F(IdleWait, BytesReadAfterAShortDeferralKeepTheWirePaceFromItsStart) {
    WaitForEvents(1000);
    int64_t deferredAt = clock.NowMicros;
    host.Peers[1].SendAt(deferredAt, std::string(20, 'x'));
    display.NextFrame = 3 * Char38400 + 100;  // a frame due after three character times
    WaitForEvents();
    display.NextFrame = -1;
    EXPECT_EQ(TakeAll(), "xxxx") << "the first at the deferral's start, three more since";
    // The rest follow one character time apart, each no earlier than its place on the wire.
    int64_t previous = 0;
    for (int k = 4; k < 20;) {
        WaitForEvents();
        std::string got = TakeAll();
        if (got.empty()) continue;
        int64_t at = clock.NowMicros - deferredAt;
        EXPECT_EQ(got.size(), 1u) << "at " << at;
        EXPECT_GE(at, k * Char38400) << "byte " << k;
        EXPECT_LT(at, (k + 1) * Char38400) << "byte " << k;
        if (k > 4) {
            EXPECT_GE(at - previous, Char38400 - 1) << "byte " << k;
        }
        previous = at;
        k += static_cast<int>(got.size());
    }
}
