// The key table: plain keys to the TNC, extended keys to their actions, by mode.
#include <gtest/gtest.h>

#include "base/history.h"
#include "base/screen_layout.h"
#include "base/window_state.h"
#include "core/dispatch.h"
#include "core/main_loop.h"
#include "core/screen_frame.h"
#include "files/file_state.h"
#include "host/port.h"
#include "rig/rig.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "serial/command_channel.h"
#include "serial/serial_state.h"
#include "tnc/tnc_state.h"

namespace {

struct Keys : ::testing::Test {
    Rig rig{1};
    void SetUp() override {
        ClearScreen();
        DrawScreenFrame();
        rig.StartLoop();
        rig.RunFor(50);
        rig.Peer().ClearReceived();
        // A TNC that answers Ctrl-C X with its prompt, so that command mode can be forced.
        rig.Peer().AnswerWith("\x03X", "\r\ncmd:", Ms(20));
    }
    void Press(uint8_t scanCode) {
        rig.Extended(scanCode);
        rig.RunFor(1500);
    }
};

}  // namespace

TEST_F(Keys, ModeConditionsDecideWhetherAKeyActs) {
    struct Case {
        uint8_t scan;
        const char* mode;
        const char* sent;  // what reaches the TNC; empty: the key did nothing
    };
    for (Case c : {
             Case{Scan::F7, "RTTY", "\x03I"},  // F7 inverts in the tone modes
             {Scan::F7, "AMTOR ARQ", "\x03I"},
             {Scan::F7, "CW", ""},
             {Scan::F7, "VHF Packet", ""},
             {Scan::AltL, "CW", "\x03L"},  // Alt-L and Alt-U in CW only
             {Scan::AltL, "RTTY", ""},
             {Scan::AltU, "CW", "\x03U"},
             {Scan::AltU, "HF Packet", ""},
             {Scan::AltO, "RTTY", "\x03XUSO OFF\r"},  // Alt-O in RTTY only
             {Scan::AltO, "ASCII", ""},
             {Scan::AltO, "VHF Packet", ""},
             {Scan::AltJ, "AMTOR FEC", "\x03XLO ON\r"},  // Alt-J in RTTY, ASCII and AMTOR
             {Scan::AltJ, "CW", ""},
             {Scan::AltJ, "HF Packet", ""},
         }) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.scan) << " in " << c.mode);
        Tnc.ModeName = ModeNamed(c.mode);
        Tnc.Usos = true;
        Tnc.LowTone = false;
        Tnc.Inverted = false;
        rig.Peer().ClearReceived();
        Press(c.scan);
        EXPECT_EQ(Visible(rig.Sent()), Visible(c.sent));
    }
}

TEST_F(Keys, FlagsFlipBeforeTheirCommandIsSent) {
    Tnc.ModeName = Mode::Rtty;
    Press(Scan::AltJ);
    EXPECT_TRUE(Tnc.LowTone);
    EXPECT_EQ(Visible(rig.Sent()), Visible("\x03XLO ON\r"));
    rig.Peer().ClearReceived();
    Press(Scan::AltJ);
    EXPECT_FALSE(Tnc.LowTone);
    EXPECT_EQ(Visible(rig.Sent()), Visible("\x03XLO OFF\r"));
    Press(Scan::F7);
    EXPECT_TRUE(Tnc.Inverted);
    EXPECT_EQ(rig.Text(18, 23, 5), "[Inv]");
}

TEST_F(Keys, UnboundExtendedKeysSendTheirScanCodeUnechoed) {
    struct Case {
        uint8_t scan;
        const char* name;
    };
    for (Case c : {Case{Scan::CtrlF9, "Ctrl-F9"},
                   {Scan::Alt0, "Alt-0"},
                   {Scan::Home, "Home"},
                   {Scan::AltV, "Alt-V"}}) {
        SCOPED_TRACE(c.name);
        rig.Peer().ClearReceived();
        Press(c.scan);
        EXPECT_EQ(rig.Sent(), std::string(1, static_cast<char>(c.scan)));
        EXPECT_EQ(rig.Text(1, 18, 3), "   ");
    }
}

TEST_F(Keys, LocalEchoShowsPlainKeysInTheTransmitWindow) {
    rig.Type("ab\rc");
    rig.RunFor(100);
    EXPECT_EQ(rig.Sent(), "ab\rc");
    EXPECT_EQ(rig.Text(1, 18, 2), "ab");
    EXPECT_EQ(rig.Text(1, 19, 1), "c");
    Press(Scan::AltE);  // Alt-E turns the echo off, silently
    EXPECT_FALSE(Loop.LocalEcho);
    rig.Type("d\x03");
    rig.RunFor(100);
    EXPECT_EQ(rig.Sent(), "ab\rcd\x03");  // Ctrl-C is an ordinary character
    EXPECT_EQ(rig.Text(2, 19, 2), "  ");
}

// A paste is characters for the TNC, its Escape the byte 1Bh: no Alt-X, nothing lost after it.
TEST_F(Keys, APasteGoesToTheTncAsItStandsWithItsEscape) {
    rig.Host.Keys.PasteAt(rig.Now(), "hello \x1bx world\r");
    rig.RunFor(500);
    EXPECT_EQ(rig.Sent(), "hello \x1bx world\r");
    EXPECT_FALSE(Loop.QuitRequested);
}

TEST_F(Keys, CtrlLBlanksTheReceiveWindowOnlyWithEcho) {
    WriteAt(1, 5, 15, 1, "received");
    WriteAt(1, 18, 15, 1, "typed");
    rig.Type("\x0c");
    rig.RunFor(100);
    EXPECT_EQ(rig.Sent(), "\x0c");
    EXPECT_EQ(rig.Text(1, 5, 8), "        ");
    EXPECT_EQ(rig.Text(1, 18, 5), "typed");
    Loop.LocalEcho = false;
    WriteAt(1, 5, 15, 1, "received");
    rig.Type("\x0c");
    rig.RunFor(100);
    EXPECT_EQ(rig.Sent(), "\x0c\x0c");
    EXPECT_EQ(rig.Text(1, 5, 8), "received");
}

TEST_F(Keys, CtrlF8BlanksTheReceiveWindowAndHomesItsCursor) {
    rig.Peer().SendAt(rig.Now(), "some text");
    rig.RunFor(500);
    Press(Scan::CtrlF8);
    EXPECT_FALSE(rig.ScreenShows("some text"));
    EXPECT_EQ(Windows.RxCursorX, 1);
    EXPECT_EQ(Windows.RxCursorY, 3);
    EXPECT_EQ(RxHistory.ReviewBuffer[1].str(), " some text");  // the history keeps it
    rig.Peer().SendAt(rig.Now(), "Z");
    rig.RunFor(500);
    EXPECT_EQ(rig.At(1, 3).Char, 'Z');
}

TEST_F(Keys, AltCWithOnePortSaysTheOtherIsNotAvailable) {
    Press(Scan::AltC);
    Press(Scan::AltC);
    EXPECT_EQ(Serial.ActivePort, Port::Com1);
    int lines = 0;
    for (int y = 18; y <= 21; ++y) lines += rig.Row(y).substr(0, 19) == "COM2 not available ";
    EXPECT_EQ(lines, 2);
}

// A message that ends on the transmit window's last row scrolls the window: the status box's
// frame on row 22 stays as it was drawn, also when the operator's typing has filled the row to
// its last column but one.
TEST_F(Keys, MessagesInAFullTransmitWindowKeepTheFrameBelowIt) {
    struct Case {
        const char* name;
        bool draining;
        uint8_t scan;  // 0: the text is typed
        const char* typed;
        const char* message;
        int filled;  // characters typed on the last row first
    };
    for (Case c : {Case{"Alt-C", true, Scan::AltC, "", "COM2 not available", 0},
                   {"a send that times out", false, 0, "x", "Timeout on COM1", 0},
                   {"Alt-C after a typed row", true, Scan::AltC, "", "COM2 not available", 79},
                   {"a time-out after a typed row", false, 0, "x", "Timeout on COM1", 79}}) {
        SCOPED_TRACE(c.name);
        rig.Peer().Draining = true;
        rig.Type("1\r2\r3\r4\r5\r");
        rig.RunFor(200);
        ASSERT_EQ(Windows.TxCursorY, 21);
        std::string filled(static_cast<std::size_t>(c.filled), 'a');
        rig.Type(filled);
        ASSERT_TRUE(rig.RunUntil([&] { return Windows.TxCursorX == 1 + c.filled; }, 5000));
        std::string frame = rig.Row(22);
        bool frameKept = true;
        rig.Host.Screen.Watch = [&] { frameKept = frameKept && rig.Row(22) == frame; };
        rig.Peer().Draining = c.draining;
        if (c.scan) rig.Extended(c.scan);
        rig.Type(c.typed);
        rig.RunFor(1500);
        rig.Host.Screen.Watch = nullptr;
        EXPECT_TRUE(frameKept);
        EXPECT_EQ(rig.Row(22), frame);
        EXPECT_EQ(rig.Row(19).substr(0, filled.size()), filled);
        EXPECT_EQ(rig.Row(20).substr(0, std::string(c.message).size()), c.message);
        EXPECT_EQ(Windows.TxCursorY, 21);
        EXPECT_EQ(rig.Row(21).substr(0, 1), c.scan ? " " : c.typed);  // the echo follows
    }
}

TEST(KeysTwoPorts, AltCSwitchesBetweenThePorts) {
    Rig rig{2};
    rig.StartLoop();
    rig.RunFor(50);
    rig.Extended(Scan::AltC);
    rig.RunFor(100);
    EXPECT_EQ(Serial.ActivePort, Port::Com2);
    EXPECT_EQ(rig.Row(19).substr(0, 5), "COM2 ");
    rig.Type("x");
    rig.RunFor(100);
    EXPECT_EQ(rig.Sent(Port::Com2), "x");
    EXPECT_EQ(rig.Sent(Port::Com1), "");
    rig.Extended(Scan::AltC);
    rig.RunFor(100);
    EXPECT_EQ(Serial.ActivePort, Port::Com1);
}

TEST_F(Keys, IndicatorsOfDxAndPrinterKeepTheCursor) {
    Press(Scan::AltD);
    EXPECT_EQ(rig.Text(23, 23, 4), "[DX]");
    Press(Scan::AltP);
    EXPECT_EQ(rig.Text(27, 23, 5), "[PRT]");
    EXPECT_TRUE(Files.PrinterEcho);
    Press(Scan::AltD);
    EXPECT_EQ(rig.Text(23, 23, 4), "    ");
    EXPECT_EQ(Windows.TxCursorX, 1);
    EXPECT_EQ(Windows.TxCursorY, 18);
}

TEST_F(Keys, ForceCommandModeByMode) {
    Tnc.ModeName = Mode::VhfPacket;
    Press(Scan::AltF);
    EXPECT_EQ(rig.Sent(), "\x03");
    rig.Peer().ClearReceived();
    Tnc.ModeName = Mode::Rtty;
    Press(Scan::AltF);
    EXPECT_EQ(rig.Sent(), "\x03X");
}

TEST_F(Keys, AltXEndsTheLoop) {
    Press(Scan::AltX);
    EXPECT_TRUE(Loop.QuitRequested);
}

TEST_F(Keys, ShellRunsAndTheScreenComesBack) {
    WriteAt(1, 5, 15, 1, "before the shell");
    setenv("COMSPEC", "/bin/true", 1);
    Press(Scan::CtrlF10);
    unsetenv("COMSPEC");
    ASSERT_EQ(rig.Host.Process.Shells.size(), 1u);
    EXPECT_EQ(rig.Host.Process.Shells[0], "/bin/true");
    EXPECT_TRUE(rig.ScreenShows("before the shell"));
    EXPECT_FALSE(rig.ScreenShows("Type <EXIT>"));
}

// A key says what became of it: sent, or the TNC took nothing for its time-out. A time-out met
// before the key is not the key's.
TEST_F(Keys, ADispatchSaysWhetherTheTncTimedOutOnTheKey) {
    rig.Peer().Draining = false;
    rig.Type("x");
    EXPECT_EQ(DispatchKey(), KeyOutcome::TncTimedOut);
    rig.Peer().Draining = true;
    rig.RunFor(100);
    rig.Type("y");
    EXPECT_EQ(DispatchKey(), KeyOutcome::Sent);
    rig.Peer().Draining = false;
    SendToActivePort("z");
    rig.Peer().Draining = true;
    rig.RunFor(100);
    rig.Type("w");
    EXPECT_EQ(DispatchKey(), KeyOutcome::Sent);
}
