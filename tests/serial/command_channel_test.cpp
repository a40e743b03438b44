// tests/serial/command_channel_test.cpp — text and commands to the TNC, and the prompt exchange
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/screen_layout.h"
#include "base/status_view.h"
#include "base/window_state.h"
#include "core/screen_frame.h"
#include "core/terminal_state.h"
#include "host/idle.h"
#include "host/port.h"
#include "host/scan_codes.h"
#include "host/video.h"
#include "rig/rig.h"
#include "rig/sim_host.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "serial/com_driver.h"
#include "serial/com_port.h"
#include "serial/command_channel.h"
#include "serial/serial_state.h"
#include "tnc/modes.h"
#include "tnc/tnc_state.h"

namespace {

constexpr int64_t Ms = 1000;

struct SerialChannel : ::testing::Test {
    SimHost host{1};
    SimPeer& tnc = host.Peers[Port::Com1];

    void SetUp() override {
        ResetTerminalState();
        ResetComPorts();
        ClearScreen();
        Serial.PortCount = static_cast<int16_t>(ComPortCount());
        Serial.ActivePort = Port::Com1;
        ComOpen(Port::Com1, 4, 0, 1, 8);
        InstallComIsr(Port::Com1);
    }
    int64_t Now() const { return host.Clock.NowMicros; }
    void WaitUntil(int64_t micros) {
        while (Now() < micros) WaitForEvents(micros - Now());
    }
    std::string TakeAll() { return TakeStream(Port::Com1); }
    static std::string Row(int y) {
        std::string row;
        for (int x = 1; x <= ScreenColumns; ++x) row += static_cast<char>(Video().At(x, y).Char);
        return row.erase(row.find_last_not_of(' ') + 1);
    }
};

TEST_F(SerialChannel, SendPutsTheTextOnTheLineInOrder) {
    WaitUntil(10 * Ms);
    SendToTnc(Port::Com1, "MONITOR ON\r");
    SendToTnc(Port::Com1, "");
    WaitUntil(200 * Ms);
    SendToTnc(Port::Com1, "\x03X");
    EXPECT_EQ(tnc.ReceivedText(), "MONITOR ON\r\x03X");
    EXPECT_EQ(Row(1), "");  // nothing on the screen
}

// Each byte keeps the transmitter busy for its start bit, data bits, parity bit and stop bits;
// the peer has a byte when its last stop bit has come in.
TEST_F(SerialChannel, EachByteTakesOneCharacterTimeOnTheWire) {
    struct Case {
        const char* name;
        int baudCode, parityCode, stopBits, dataBits;
        int64_t charNanos;
    };
    const Case cases[] = {
        {"1200 baud 8N1", 4, 0, 1, 8, 10 * 96 * 1000000000LL / 115200},
        {"38400 baud 8N1", 9, 0, 1, 8, 10 * 3 * 1000000000LL / 115200},
        {"300 baud 7E2", 2, 3, 2, 7, 11 * 384 * 1000000000LL / 115200},
        {"110 baud 5N1, stick bit without parity", 0, 2, 1, 5, 7 * 1047 * 1000000000LL / 115200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComOpen(Port::Com1, c.baudCode, c.parityCode, c.stopBits, c.dataBits);
        tnc.ClearReceived();
        WaitUntil(Now() + 1000 * Ms);
        int64_t start = Now();
        SendToTnc(Port::Com1, "MONITOR ON\r");
        // The send ends once its last byte has left: a pause after it is silence on the wire.
        EXPECT_NEAR(static_cast<double>(Now() - start), 11 * c.charNanos / 1e3, 1.0);
        SendToTnc(Port::Com1, "X");
        ASSERT_EQ(tnc.ReceivedText(), "MONITOR ON\rX");
        // The peer counts 110 baud where the divisor gives 110.03: a character's own length
        // differs by a few parts in ten thousand, the pace between characters does not.
        EXPECT_NEAR(static_cast<double>(tnc.Received[0].Micros - start), c.charNanos / 1e3,
                    std::max(1.0, c.charNanos / 1e6));
        for (size_t i = 1; i < tnc.Received.size(); ++i)
            EXPECT_NEAR(static_cast<double>(tnc.Received[i].Micros - tnc.Received[0].Micros),
                        static_cast<double>(i) * c.charNanos / 1e3, 1.0)
                << i;
    }
}

// Text sent after the wire has been quiet for a moment starts afresh: its characters follow
// one another a whole character apart, however soon after the last one it comes.
TEST_F(SerialChannel, TextAfterAQuietMomentStartsItsOwnCharacters) {
    for (int64_t quiet : {int64_t{1}, 4 * Ms, 8 * Ms, 20 * Ms}) {
        SCOPED_TRACE(quiet);
        tnc.ClearReceived();
        SendToTnc(Port::Com1, "A");
        WaitUntil(Now() + tnc.CharMicros() + quiet);  // the A has gone out
        int64_t start = Now();
        SendToTnc(Port::Com1, "BC");
        ASSERT_EQ(tnc.ReceivedText(), "ABC");
        EXPECT_EQ(tnc.Received[1].Micros, start + tnc.CharMicros());
        EXPECT_NEAR(static_cast<double>(tnc.Received[2].Micros - tnc.Received[1].Micros),
                    static_cast<double>(tnc.CharMicros()), 1.0);
    }
}

TEST_F(SerialChannel, TransmitterThatNeverGetsReadyTimesOutAfterAboutASecond) {
    tnc.Draining = false;
    ConsoleWrite("typed");
    int64_t start = Now();
    SendToTnc(Port::Com1, "ABC");
    EXPECT_NEAR(static_cast<double>(Now() - start), 1e6, 5e4);
    EXPECT_EQ(tnc.ReceivedText(), "");
    EXPECT_EQ(Row(1), "typed");
    EXPECT_EQ(Row(2), "Timeout on COM1");
    EXPECT_EQ(Video().CursorX, 1);
    EXPECT_EQ(Video().CursorY, 3);

    // The next text tries again from its first character.
    tnc.Draining = true;
    SendToTnc(Port::Com1, "DE");
    EXPECT_EQ(tnc.ReceivedText(), "DE");
}

// The second of waiting is slept through, looking at the transmitter now and then, not
// hundreds of thousands of status reads.
TEST_F(SerialChannel, WaitingForTheTransmitterSleepsBetweenItsLooks) {
    tnc.Draining = false;
    int64_t start = Now();
    int wakes = host.Screen.Presents;
    SendToTnc(Port::Com1, "A");
    EXPECT_EQ(Now() - start, 1000 * Ms);
    EXPECT_LT(host.Screen.Presents - wakes, 1000);
    EXPECT_EQ(Row(2), "Timeout on COM1");

    // A TNC that reads again 300 ms into the wait is served within a few milliseconds.
    static int64_t readsAgainAt;
    readsAgainAt = Now() + 300 * Ms;
    host.Clock.Sources.push_back([](void* peer) {
        auto& p = *static_cast<SimPeer*>(peer);
        if (p.Clock->NowMicros < readsAgainAt) return readsAgainAt;
        p.Draining = true;
        return INT64_MAX;
    });
    host.Clock.SourceArgs.push_back(&tnc);
    SendToTnc(Port::Com1, "B");
    ASSERT_EQ(tnc.ReceivedText(), "B");
    EXPECT_GE(tnc.Received[0].Micros, readsAgainAt);
    EXPECT_LE(tnc.Received[0].Micros, readsAgainAt + 10 * Ms + tnc.CharMicros());
}

// A line known to be gone costs no time at all: the text is refused at once, as a time-out.
TEST_F(SerialChannel, ALineKnownToBeGoneRefusesTextAtOnce) {
    tnc.HangUpAt(Now() + 10 * Ms);
    WaitUntil(Now() + 100 * Ms);
    ConsoleWrite("typed");
    int64_t start = Now();
    SendToTnc(Port::Com1, "MONITOR ON\r");
    SendToTnc(Port::Com1, "X");
    EXPECT_LT(Now() - start, 1 * Ms);
    EXPECT_EQ(tnc.ReceivedText(), "");
    EXPECT_EQ(Row(2), "Timeout on COM1");
    EXPECT_EQ(Row(4), "Timeout on COM1");
}

TEST_F(SerialChannel, FlushReturnsAfterTheLineHasBeenQuietFor75Ms) {
    struct Case {
        const char* name;
        int64_t first, gap;
        int count;
        int64_t earliestReturn, latestReturn;
    };
    const Case cases[] = {
        {"quiet line", 0, 0, 0, 75 * Ms, 75 * Ms},
        // Chatter with gaps under 75 ms holds it until 75 ms after the last character.
        {"gaps of 50 ms", 10 * Ms, 50 * Ms, 10, 535 * Ms, 620 * Ms},
        {"gaps of 70 ms", 10 * Ms, 70 * Ms, 8, 575 * Ms, 660 * Ms},
        // A character that comes after 75 ms of quiet is no longer waited for.
        {"first after 100 ms", 100 * Ms, 0, 1, 75 * Ms, 75 * Ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimHost fresh(1);
        SetUp();
        for (int i = 0; i < c.count; ++i) fresh.Peers[Port::Com1].SendAt(c.first + i * c.gap, "R");
        FlushReceive();
        int64_t now = fresh.Clock.NowMicros;
        EXPECT_GE(now, c.earliestReturn);
        EXPECT_LE(now, c.latestReturn);
        if (now < c.first) continue;
        EXPECT_EQ(TakeAll(), "");  // everything that came was thrown away
    }
}

TEST_F(SerialChannel, FlushDropsAtMostOneCharacterPer2Ms) {
    tnc.SendAt(1 * Ms, std::string(20, 'x'));
    WaitUntil(200 * Ms);  // 20 characters waiting in the ring
    int64_t start = Now();
    FlushReceive();
    EXPECT_GE(Now() - start, 20 * 2 * Ms + 75 * Ms);
    EXPECT_EQ(TakeAll(), "");
}

TEST_F(SerialChannel, PromptWaitEndsAtTheFirstColonOfAnyText) {
    struct Case {
        const char* text;
        const char* left;
    };
    for (Case c : {Case{"cmd:", ""},
                   {"\r\nfm W1AW to CQ ctl UI^: QST de W1AW", " QST de W1AW"},
                   {"::", ":"},
                   {":cmd:", "cmd:"}}) {
        SCOPED_TRACE(c.text);
        SetUp();
        tnc.SendAt(Now() + 5 * Ms, c.text);
        WaitForPrompt();
        WaitUntil(Now() + 1000 * Ms);
        EXPECT_EQ(TakeAll(), c.left);
    }
    EXPECT_EQ(Row(1), "");  // what it read is shown nowhere
}

TEST_F(SerialChannel, PromptWaitOffersAWayOutAfterTwoSeconds) {
    constexpr const char* Offer =
        "Waiting for the TNC's prompt on COM1 (/dev/ttyUSB0) - a key stops waiting";
    struct Case {
        const char* name;
        int64_t colonAt;    // 0: the TNC stays silent
        int64_t keyAt;      // 0: no key; the key is F1, then "q" is typed
        int64_t returnsAt;  // "cmd:" takes 25 ms on the wire
        const char* row2;
        size_t keysLeft;
    };
    const Case cases[] = {
        {"prompt within 2 s", 1900 * Ms, 0, 1925 * Ms, "", 0},
        {"prompt after the offer", 2500 * Ms, 0, 2525 * Ms, Offer, 0},
        {"a key after the offer", 0, 3000 * Ms, 3000 * Ms, Offer, 1},
        {"a key before the offer stays typed", 1960 * Ms, 1950 * Ms, 1985 * Ms, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimHost fresh(1);
        HostServices services = Host();
        services.lineNames[Port::Com1] = "/dev/ttyUSB0";
        UseHost(services);
        SetUp();
        if (c.colonAt) fresh.Peers[Port::Com1].SendAt(c.colonAt, "cmd:");
        if (c.keyAt) {
            fresh.Keys.ExtendedAt(c.keyAt, Scan::F1);
            fresh.Keys.TypeAt(c.keyAt, "q");
        }
        WaitForPrompt();
        EXPECT_EQ(fresh.Clock.NowMicros, c.returnsAt);
        EXPECT_EQ(Row(2), c.row2);
        EXPECT_EQ(fresh.Keys.Queue.size() - fresh.Keys.Next, c.keysLeft);
    }
}

// A TNC that never stops talking, and never with a colon, holds neither wait for ever.
TEST_F(SerialChannel, EndlessChatterEndsTheFlushAndLetsAKeyEndThePromptWait) {
    // Faster than the flush drops, then as fast as it drops with gaps under its quiet time.
    for (int64_t at = 1 * Ms; at < 5000 * Ms; at += 1 * Ms) tnc.SendAt(at, "R");
    for (int64_t at = 5000 * Ms; at < 40000 * Ms; at += 20 * Ms) tnc.SendAt(at, "R");
    FlushReceive();
    EXPECT_GE(Now(), 10000 * Ms);
    EXPECT_LT(Now(), 10200 * Ms);
    int64_t start = Now();
    host.Keys.TypeAt(start + 3000 * Ms, "a");   // typed ahead while the TNC still talks
    host.Keys.TypeAt(start + 13000 * Ms, "q");  // after 10 s of chatter: ends the wait
    EXPECT_FALSE(WaitForPrompt());
    EXPECT_GE(Now(), start + 10000 * Ms);
    EXPECT_LT(Now(), start + 10100 * Ms);
    EXPECT_EQ(host.Keys.Queue.size() - host.Keys.Next, 1u) << "the first key ended it";
}

// The driver's errors and the prompt wait's offer, written on the transmit window's last row,
// scroll the window instead of writing over the status box's frame on row 22.
TEST_F(SerialChannel, MessagesOnTheTransmitWindowsLastRowKeepTheFrame) {
    struct Case {
        const char* name;
        void (*write)();
        const char* lastLine;  // the message's last row of text, which the scrolling keeps
    };
    const Case cases[] = {
        {"driver error", [] { InstallComIsr(Port::Com1); },
         "Error!  COM1 interrupt already installed"},
        {"prompt wait", [] { WaitForPrompt(); },
         "Waiting for the TNC's prompt on COM1 - a key stops waiting"},
    };
    // The cursor on the window's last row, or left in the status box: the message comes in the
    // transmit window all the same and no frame row moves.
    for (int startRow : {21, 22, 23, 24, 25}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " from row " + std::to_string(startRow));
            ClearScreen();
            DrawScreenFrame();
            ShowStatusLine();
            std::string frame[] = {Row(1), Row(2), Row(17), Row(22), Row(23), Row(24), Row(25)};
            host.Keys.TypeAt(Now() + 3000 * Ms, "q");
            Windows.TxCursorX = 7;
            Windows.TxCursorY = 21;
            SetCursor(7, startRow);
            c.write();
            for (int i = 0; int y : {1, 2, 17, 22, 23, 24, 25}) EXPECT_EQ(Row(y), frame[i++]) << y;
            bool shown = false;
            for (int y = 18; y <= 21; ++y) shown = shown || Row(y) == c.lastLine;
            EXPECT_TRUE(shown);
            EXPECT_EQ(Video().CursorY, 21);
            EXPECT_EQ(Windows.TxCursorY, 21);
        }
    }
}

// A dialog reaching into the status box, the cursor in it or on the transmit window's last
// row: the frame stays where it is.
TEST_F(SerialChannel, AMessageUnderADialogScrollsNothingAndKeepsTheFrame) {
    for (int startRow : {24, 21}) {
        SCOPED_TRACE(startRow);
        ClearScreen();
        DrawScreenFrame();
        ShowStatusLine();
        std::string frame[] = {Row(1), Row(2), Row(17), Row(22), Row(23), Row(24), Row(25)};
        Windows.TxCursorX = 1;
        Windows.TxCursorY = 21;
        OpenWindow(10, 15, 60, 25, 15, 1, 2);
        SetCursor(12, startRow);
        host.Keys.TypeAt(Now() + 3000 * Ms, "q");
        WaitForPrompt();
        CloseWindow();
        for (int i = 0; int y : {1, 2, 17, 22, 23, 24, 25}) EXPECT_EQ(Row(y), frame[i++]) << y;
    }
}

TEST_F(SerialChannel, PacketModeEscapesWithOneCtrlCAndWaits200Ms) {
    Tnc.ModeName = Mode::HfPacket;
    tnc.AnswerWith("\x03", "\r\ncmd:", 20 * Ms);
    WaitUntil(10 * Ms);
    ForceCommandMode();
    EXPECT_EQ(tnc.ReceivedText(), "\x03");
    EXPECT_EQ(tnc.Received[0].Micros, 10 * Ms + tnc.CharMicros());
    // The pause begins once the Ctrl-C is out (to within one status read of the transmitter).
    EXPECT_NEAR(static_cast<double>(Now()), static_cast<double>(210 * Ms + tnc.CharMicros()), 15);
    EXPECT_EQ(TakeAll(), "\r\ncmd:");  // no prompt is awaited: the answer stays in the ring
}

TEST_F(SerialChannel, OtherModesFlushThenSendCtrlCXAndAwaitThePrompt) {
    Tnc.ModeName = Mode::Rtty;
    // The TNC is still printing what it decodes when the escape is needed.
    for (int i = 0; i < 10; ++i) tnc.SendAt(i * 30 * Ms, "RY");
    tnc.AnswerWith("\x03X", "\r\ncmd:", 40 * Ms, false);
    ForceCommandMode();
    ASSERT_EQ(tnc.ReceivedText(), "\x03X");
    int64_t sentAt = tnc.Received[0].Micros;
    // One text, back to back: the X follows one character after the Ctrl-C.
    EXPECT_NEAR(static_cast<double>(tnc.Received[1].Micros - sentAt),
                static_cast<double>(tnc.CharMicros()), 1.0);
    EXPECT_GE(sentAt, 270 * Ms + 75 * Ms);  // only once the line was quiet
    // The prompt came 40 ms after the X had arrived; its colon is the sixth character.
    EXPECT_GE(Now(), tnc.Received[1].Micros + 40 * Ms + 5 * tnc.CharMicros());
    EXPECT_LT(Now(), tnc.Received[1].Micros + 110 * Ms);
    EXPECT_EQ(TakeAll(), "");  // the flush and the prompt wait took everything
}

}  // namespace
