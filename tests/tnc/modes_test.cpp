// Mode switching: the command lines of every action with their pauses, the transmit window's
// echo of them, and the status line after each change.
#include "tnc/modes.h"

#include "aids/aid_state.h"
#include "base/window_state.h"
#include "files/file_state.h"
#include "tnc/tnc_state.h"
#include "tnc_fixture.h"

namespace {

using Modes = TncFixture;
using Code = ModeActionCode;

// Written as Paced() gives the bytes sent: control characters in angle brackets, and in square
// brackets the pause in ms before the next byte. Both packet set-ups send these lines, and the
// closing [200] lets the next piece follow directly.
constexpr const char* PacketLines =
    "MONITOR OFF<CR>[200]FLOW OFF<CR>[200]ECHO OFF<CR>[200]MB ON<CR>[200]PACLEN 40/128<CR>[200]";
constexpr const char* PacketMonitors =
    "MALL ON<CR>[200]MBEACON ON<CR>[200]MRESP ON<CR>[200]MCON OFF<CR>[200]";
// The filter "[Every]" as the end of a packet set-up. It repeats the monitor lines at 100 ms
// instead of 200 and adds MCOM. It begins with the pause after the MONITOR line and ends without
// one, since no byte follows.
constexpr const char* EveryFilter =
    "[200]MALL ON<CR>[100]MBEACON ON<CR>[100]MRESP ON<CR>[100]MCON OFF<CR>[100]MCOM ON<CR>";

// The shared pieces are pointers, not literals, so the compiler cannot join them by writing them
// side by side; they are joined here at run time.
std::string Cat(std::initializer_list<std::string> parts) {
    std::string all;
    for (const std::string& p : parts) all += p;
    return all;
}

}  // namespace

// How a set-up begins depends on the mode the TNC leaves. From a packet mode it is a lone Ctrl-C
// and a 200 ms pause; from another mode, or from none at start, it is Ctrl-C X and a carriage
// return with the next line straight after. The lines that follow depend on the new mode and the
// flags.
TEST_F(Modes, EverySetUpLeavesTheTncsModeThenSendsItsLinesPaced) {
    struct Case {
        Code code;
        std::optional<Mode> tncMode;  // the mode the TNC is in before
        bool inverted, usos, shuttingDown;
        const char* label;  // the packet monitor filter in force
        std::string sent;
        const char* mode;  // the name afterwards
    };
    // The flags show up in single lines: inverted turns INVERT OFF into INVERT ON, and usos
    // decides the USOS line, which only RTTY sends. Shutting down ends packet's set-up with
    // MONITOR OFF in place of ON, yet the filter lines still follow, here those of "[TRAFC]".
    for (const Case& c : {
             Case{Code::Rtty, Mode::VhfPacket, false, true, false, "[Every]",
                  "<03>[200]ECHO OFF<CR>[200]FLOW OFF<CR>[200]INVERT OFF<CR>[200]XMITECHO ON<CR>"
                  "[200]DIDDLE ON<CR>[200]SH 170  <CR>[200]USOS ON<CR>[200]RTTY 45  <CR>",
                  "RTTY"},
             {Code::Rtty, Mode::Ascii, true, false, false, "[Every]",
              "<03>X<CR>ECHO OFF<CR>[200]FLOW OFF<CR>[200]INVERT ON<CR>[200]XMITECHO ON<CR>"
              "[200]DIDDLE ON<CR>[200]SH 170  <CR>[200]USOS OFF<CR>[200]RTTY 45  <CR>",
              "RTTY"},
             {Code::AmtorFec, Mode::Cw, true, true, false, "[Every]",
              "<03>X<CR>ECHO OFF<CR>[200]FLOW OFF<CR>[200]INVERT ON<CR>[200]XMITECHO ON<CR>"
              "[200]SH 170  <CR>[200]LAMTOR<CR>",
              "AMTOR FEC"},
             {Code::AmtorArq, Mode::AmtorFec, false, true, false, "[Every]",
              "<03>X<CR>ECHO OFF<CR>[200]FLOW OFF<CR>[200]INVERT OFF<CR>[200]XMITECHO ON<CR>"
              "[200]SH 170  <CR>[200]AMTOR<CR>",
              "AMTOR ARQ"},
             {Code::Ascii, Mode::HfPacket, false, true, false, "[Every]",
              "<03>[200]ECHO OFF<CR>[200]FLOW OFF<CR>[200]INVERT OFF<CR>[200]XMITECHO ON<CR>"
              "[200]SH 170  <CR>[200]ASCII 110 <CR>",
              "ASCII"},
             // From RTTY to CW: Ctrl-C X and a carriage return, and no pause before the lines.
             {Code::Cw, Mode::Rtty, false, true, false, "[Every]",
              "<03>X<CR>ECHO OFF<CR>[200]FLOW OFF<CR>[200]XMITECHO ON<CR>[200]CW 13  <CR>", "CW"},
             // At start the TNC has been in no mode yet.
             {Code::VhfPacket, std::nullopt, false, true, false, "[Every]",
              Cat({"<03>X<CR>", PacketLines, "|A<CR>[200]XMITECHO OFF<CR>[200]", PacketMonitors,
                   "MONITOR ON<CR>", EveryFilter}),
              "VHF Packet"},
             {Code::VhfPacket, Mode::Rtty, false, true, true, "[TRAFC]",
              Cat({"<03>X<CR>", PacketLines, "|A<CR>[200]XMITECHO OFF<CR>[200]", PacketMonitors,
                   "MONITOR OFF<CR>[200]MALL ON<CR>[100]MBEACON ON<CR>[100]MRESP OFF<CR>[100]"
                   "MCON OFF<CR>[100]MCOM OFF<CR>"}),
              "VHF Packet"},
             {Code::HfPacket, Mode::VhfPacket, false, true, false, "[Every]",
              Cat({"<03>[200]", PacketLines, "XMITECHO OFF<CR>[200]", PacketMonitors,
                   "CONOK ON<CR>[200]~A<CR>[200]MONITOR ON<CR>", EveryFilter}),
              "HF Packet"},
             {Code::Navtex, Mode::HfPacket, false, true, false, "[Every]",
              "<03>[200]NAVMSG ALL<CR>[200]NAVTEX<CR>", "AM/NAVTEX"},
         }) {
        SCOPED_TRACE(testing::Message() << "code " << static_cast<int>(c.code) << " from "
                                        << testing::PrintToString(c.tncMode));
        Tnc.TncMode = c.tncMode;
        // The name shown cannot be empty as the TNC's mode can, so the case with no mode yet
        // borrows VHF packet.
        Tnc.ModeName = c.tncMode.value_or(Mode::VhfPacket);
        Tnc.Inverted = c.inverted;
        Tnc.Usos = c.usos;
        Tnc.MonitorLabel = c.label;
        rig.Peer().ClearReceived();
        ModeAction(c.code, c.shuttingDown);
        // A pause appears only between two bytes, so this text cannot show the one after the last
        // line; it is measured separately below.
        EXPECT_EQ(Paced(), c.sent);
        // The last line has its pause too, before the action returns (counted from when its
        // last byte went to the transmitter, one character time before it arrived).
        EXPECT_GE(rig.Now() - rig.Host.Peers[Port::Com1].Received.back().Micros, Ms(100 - 9));
        EXPECT_EQ(DisplayName(Tnc.ModeName), c.mode);
        // Stops the test here if no mode was set, because the next line reads the value. One case
        // starts with none, so this also proves that the set-up records the mode.
        ASSERT_TRUE(Tnc.TncMode);
        EXPECT_EQ(DisplayName(*Tnc.TncMode), c.mode);
    }
}

// The set-up sends eight lines and the window has rows 18 to 21. With the last row left empty for
// the next line, only lines six to eight remain. The window keeps its own cursor, apart from the
// screen's at 30, 10, which must come back.
TEST_F(Modes, TheLinesAppearInTheTransmitWindowAndTheCursorComesBack) {
    Tnc.TncMode = Mode::VhfPacket;
    SetCursor(30, 10);
    ModeAction(Code::Rtty);
    // Eight lines in four rows: the window has scrolled, its last row waits for the next.
    EXPECT_EQ(TransmitRows(), "SH 170|USOS ON|RTTY 45|");
    EXPECT_EQ(Windows.TxCursorX, 1);
    EXPECT_EQ(Windows.TxCursorY, 21);
    EXPECT_EQ(rig.CursorX(), 30);
    EXPECT_EQ(rig.CursorY(), 10);
}

TEST_F(Modes, StatusLineShowsTheNewMode) {
    struct Case {
        Code code;
        bool lowTone;
        const char* mode;   // columns 2-11
        const char* speed;  // columns 38-43, with the "[L]" field over the speed's fourth
        const char* shift;  // columns 44-54
        const char* tag;    // columns 23-29 of row 1
    };
    // "[L]" needs both a low tone and a mode with tones: RTTY and AMTOR FEC show it, while CW
    // starts with the low tone too and shows a plain 13. The monitor label is set in every case,
    // but only the packet modes may show it.
    for (Case c : {Case{Code::Rtty, true, "RTTY      ", "45 [L]", "Shift:170  ", "       "},
                   {Code::Rtty, false, "RTTY      ", "45    ", "Shift:170  ", "       "},
                   {Code::AmtorFec, true, "AMTOR FEC ", "AMT[L]", "Shift:170  ", "       "},
                   {Code::AmtorArq, false, "AMTOR ARQ ", "AMT   ", "Shift:170  ", "       "},
                   {Code::Ascii, false, "ASCII     ", "110   ", "Shift:170  ", "       "},
                   {Code::Cw, true, "CW        ", "13    ", "Shift:     ", "       "},
                   {Code::VhfPacket, false, "VHF Packet", "1200  ", "Shift:     ", "[TRAFC]"},
                   {Code::HfPacket, false, "HF Packet ", "300   ", "Shift:     ", "[TRAFC]"},
                   {Code::Navtex, false, "AM/NAVTEX ", "      ", "Shift:     ", "       "}}) {
        SCOPED_TRACE(static_cast<int>(c.code));
        Tnc.TncMode = Mode::Rtty;
        Tnc.LowTone = c.lowTone;
        Tnc.MonitorLabel = "[TRAFC]";
        ModeAction(c.code);
        EXPECT_EQ(rig.Text(2, 23, 10), c.mode);
        EXPECT_EQ(rig.Text(38, 23, 6), c.speed);
        EXPECT_EQ(rig.Text(44, 23, 11), c.shift);
        EXPECT_EQ(rig.Text(72, 23, 8), "Receive ");
        EXPECT_EQ(rig.Text(23, 1, 7), c.tag);
        // A mode without mark and space ends the low tones; the tone modes keep them.
        EXPECT_EQ(Tnc.LowTone, c.lowTone && HasTones(*ModeSetUpBy(c.code)));
    }
}

// The TNC enters every mode receiving: a change of mode while transmitting shows "Receive", and
// the speed keys, which do nothing while transmitting, work again at once.
TEST_F(Modes, AModeChangeWhileTransmittingLeavesTheTncReceiving) {
    struct Case {
        const char* menuKey;
        const char* mode;     // columns 2-11 afterwards
        const char* stepped;  // what Right sends afterwards
    };
    for (Case c : {Case{"1", "RTTY      ", "<03>2"},
                   {"2", "AMTOR FEC ", ""},
                   {"3", "AMTOR ARQ ", ""},
                   {"4", "ASCII     ", "<03>7"},
                   {"5", "CW        ", "<03>XCW 14<CR>"},
                   {"6", "VHF Packet", ""},
                   {"7", "HF Packet ", ""},
                   {"8", "AM/NAVTEX ", ""}}) {
        SCOPED_TRACE(c.mode);
        // Each case starts in RTTY, receiving, so that F10 has a keyboard mode to switch to
        // transmit.
        ModeAction(Code::Rtty);
        // Fixed in each case so that the effect of Right is known: RTTY step 1 becomes 2, ASCII
        // step 6 becomes 7, and CW goes from 13 to 14.
        Tnc.RttySpeedStep = 1;
        Tnc.AsciiSpeedStep = 6;
        Tnc.CwWpm = 13;
        Press(Scan::F10);
        ASSERT_EQ(rig.Text(72, 23, 8), "Transmit");
        Keys({Ext(Scan::F2), c.menuKey});
        EXPECT_EQ(rig.Text(2, 23, 10), c.mode);
        EXPECT_EQ(rig.Text(72, 23, 8), "Receive ");
        EXPECT_EQ(Tnc.TxRxState, TxRx::Receive);
        rig.Peer().ClearReceived();
        // The prompt is set only now, for the command that Right sends in CW. The set-ups send
        // Ctrl-C X as well, so the reply is removed again before the next case begins.
        rig.Peer().AnswerWith("\x03X", "\r\ncmd:", Ms(30), false);
        Press(Scan::Right);
        // Modes without a speed to step must send nothing at all; the set-up's own lines were
        // cleared before the key.
        EXPECT_EQ(Visible(rig.Sent()), c.stepped);
        rig.Peer().Replies.clear();
    }
}

// The same key sends different things by mode: F8 returns RTTY to receive, but in packet it
// disconnects, with three Ctrl-Cs 100 ms apart before the word. F9 sends the same line in CW and
// in packet.
TEST_F(Modes, ReceiveAndTransmitByMode) {
    struct Case {
        uint8_t key;
        Mode mode;
        TxRx before;
        const char* sent;
        const char* after;
    };
    for (Case c : {
             Case{Scan::F8, Mode::Rtty, TxRx::Transmit, "<18><03>R<CR>", "Receive "},
             {Scan::F8, Mode::HfPacket, TxRx::Receive, "<03>[100]<03>[100]<03>Disconnect<CR>",
              "Receive "},
             {Scan::F8, Mode::VhfPacket, TxRx::Receive, "<03>[100]<03>[100]<03>Disconnect<CR>",
              "Receive "},
             {Scan::F10, Mode::AmtorArq, TxRx::Receive, "<03>T<CR>", "Transmit"},
             {Scan::F9, Mode::Cw, TxRx::Transmit, "<03>E<CR>", "Receive "},
             {Scan::F9, Mode::VhfPacket, TxRx::Transmit, "<03>E<CR>", "Receive "},
         }) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.key) << " in " << DisplayName(c.mode));
        Tnc.ModeName = c.mode;
        Tnc.TncMode = c.mode;
        Tnc.TxRxState = c.before;
        Files.AutoCaptureActive = true;
        rig.Peer().ClearReceived();
        Press(c.key);
        EXPECT_EQ(Paced(), c.sent);
        EXPECT_EQ(rig.Text(72, 23, 8), c.after);
        EXPECT_EQ(Tnc.ModeName, c.mode);  // only receive and transmit change
        // Only F8 outside RTTY ends the automatic capture, which here means the two disconnects.
        // F8 in RTTY, F9 and F10 leave it running.
        EXPECT_EQ(Files.AutoCaptureActive, c.mode == Mode::Rtty || c.key != Scan::F8);
    }
}

TEST_F(Modes, ReceiveEchoesItsControlCharactersAsTheyAre) {
    Tnc.TncMode = Tnc.ModeName = Mode::Rtty;
    ModeAction(Code::Receive);
    EXPECT_EQ(rig.At(1, 18).Char, 3);  // Ctrl-C, shown as its glyph
    EXPECT_EQ(rig.At(2, 18).Char, 'R');
    // The carriage return is not drawn as a glyph like Ctrl-C; it moves the window's cursor from
    // row 18 to the next.
    EXPECT_EQ(Windows.TxCursorY, 19);
}

TEST_F(Modes, TransmitInPacketOnlySendsConvAndChangesNothingOnScreen) {
    Tnc.TncMode = Mode::VhfPacket;
    // Indexed by screen row, 1 to 25, so entry 0 stays unused. Row 1 is saved but left out of the
    // comparison below.
    std::string rows[26];
    for (int y = 1; y <= 25; ++y) rows[y] = rig.Row(y);
    Press(Scan::F10);
    EXPECT_EQ(Paced(), "CONV<CR>");
    // In packet the state stays Receive, unlike F10 in AMTOR ARQ, where the status line turns to
    // Transmit.
    EXPECT_EQ(Tnc.TxRxState, TxRx::Receive);
    for (int y = 2; y <= 25; ++y) EXPECT_EQ(rig.Row(y), rows[y]) << "row " << y;
}

TEST_F(Modes, ReceiveEndsAnAutoCqThatListens) {
    Tnc.TncMode = Tnc.ModeName = Mode::Rtty;
    Aids.AutoCqListen = Aids.AutoCqActive = true;
    Aids.AutoCqCount = 3;
    // Put there by hand, as no auto CQ really runs; without it the check for a blank field would
    // prove nothing.
    WriteStatusAt(CallField, "AUTO CQ: # 3  15");
    Press(Scan::F8);
    EXPECT_FALSE(Aids.AutoCqListen);
    EXPECT_FALSE(Aids.AutoCqActive);
    EXPECT_EQ(Aids.AutoCqCount, 0);
    EXPECT_EQ(rig.Text(57, 23, 15), std::string(15, ' '));
}

// The opposite of F8 on a listening auto CQ: here the transmission ends but the CQ goes on, so its
// flag and its text in the call field must survive the change to receive.
TEST_F(Modes, DelayReceiveDuringAnAutoCqKeepsTheCallField) {
    Tnc.TncMode = Tnc.ModeName = Mode::Rtty;
    Tnc.TxRxState = TxRx::Transmit;
    Aids.AutoCqActive = true;
    Aids.AutoCqCount = 2;
    WriteStatusAt(CallField, "AUTO CQ: # 2");
    ModeAction(Code::DelayReceive);
    // The call becomes one blank, not an empty text, so a test for an empty call does not hold
    // here.
    EXPECT_EQ(Aids.TheirCall.str(), " ");
    EXPECT_EQ(rig.Text(57, 23, 12), "AUTO CQ: # 2");
    EXPECT_EQ(rig.Text(72, 23, 8), "Receive ");
    EXPECT_TRUE(Aids.AutoCqActive);
}

TEST_F(Modes, ReenterModeRepeatsTheKeyboardModeTheTncIsIn) {
    struct Case {
        Mode tncMode;
        const char* lastLine;  // the set-up's last line; empty: nothing is sent
    };
    // The [200] before AMTOR keeps "LAMTOR<CR>" from passing, as it ends in the same letters.
    for (Case c : {Case{Mode::Rtty, "RTTY 45  <CR>"},
                   {Mode::AmtorFec, "LAMTOR<CR>"},
                   {Mode::AmtorArq, "[200]AMTOR<CR>"},
                   {Mode::Ascii, "ASCII 110 <CR>"},
                   {Mode::Cw, "CW 13  <CR>"},
                   {Mode::VhfPacket, ""},
                   {Mode::HfPacket, ""},
                   {Mode::Navtex, ""}}) {
        SCOPED_TRACE(DisplayName(c.tncMode));
        Tnc.TncMode = c.tncMode;
        // RTTY in every case, so a set-up chosen by the name would send RTTY lines for CW and
        // would send something for packet. Afterwards the name must follow the mode re-entered.
        Tnc.ModeName = Mode::Rtty;  // the name shown does not decide
        rig.Peer().ClearReceived();
        ReenterMode(c.tncMode);
        std::string sent = Paced();
        if (*c.lastLine) {
            // Re-entering is a full set-up: the TNC is first taken out of the mode, although it is
            // the same one that follows.
            EXPECT_TRUE(sent.starts_with("<03>X<CR>ECHO OFF<CR>[200]FLOW OFF<CR>")) << sent;
            EXPECT_TRUE(sent.ends_with(c.lastLine)) << sent;
            EXPECT_EQ(Tnc.ModeName, c.tncMode);
        } else {
            EXPECT_EQ(sent, "");
        }
    }
}

TEST_F(Modes, AltIAndTheToneTogglesRunTheRealSetUp) {
    Tnc.TncMode = Tnc.ModeName = Mode::Rtty;
    // The toggle's own command waits for the TNC's prompt, so the peer has to give one after
    // Ctrl-C X.
    rig.Peer().AnswerWith("\x03X", "\r\ncmd:", Ms(20));
    Press(Scan::AltO);  // Alt-O: USOS off, then RTTY again
    std::string sent = Paced();
    // Command mode is forced and the prompt awaited before the command.
    EXPECT_TRUE(sent.starts_with("<03>X[")) << sent;
    // The toggle's command goes out first, and 75 ms later the whole RTTY set-up begins.
    EXPECT_NE(sent.find("]USO OFF<CR>[75]<03>X<CR>ECHO OFF<CR>"), std::string::npos) << sent;
    // The set-up must use the new setting: had it run before the flag changed, it would send USOS
    // ON and undo the toggle.
    EXPECT_TRUE(sent.ends_with("USOS OFF<CR>[200]RTTY 45  <CR>")) << sent;
    rig.Peer().ClearReceived();
    Press(Scan::AltI);
    EXPECT_EQ(Tnc.ModeName, Mode::VhfPacket);
    // 26 characters reach just into the first pause: 9 for Ctrl-C X and its carriage return, 15
    // for the MONITOR line, and "[2".
    EXPECT_EQ(Paced().substr(0, 26), "<03>X<CR>MONITOR OFF<CR>[2");
}

TEST_F(Modes, WhatTheTncSaidBeforeIsDroppedWhatItSaysMeanwhileIsShownAfter) {
    // The answers to the start-up's commands are waiting when the set-up begins.
    rig.Peer().SendAt(rig.Now(), "MYCALL N0CALL\r\ncmd:HE ON\r\ncmd:");
    // MCON OFF comes late in the packet set-up, so this answer arrives while lines are still being
    // sent, well after the old text was dropped.
    rig.Peer().AnswerWith("MCON OFF\r", "\r\nANSWER TO MCON\r\n", Ms(10), false);
    // Only the clock moves; RunFor would let the main loop show the old text before the set-up
    // could drop it.
    rig.Host.Clock.AdvanceTo(rig.Now() + Ms(100));
    ModeAction(Code::VhfPacket);
    EXPECT_FALSE(rig.ScreenShows("ANSWER TO MCON"));  // nothing is shown while it runs
    // Now the main loop runs and shows what was kept. The old text must still be missing, so it
    // was dropped and not merely delayed.
    rig.RunFor(1000);
    EXPECT_FALSE(rig.ScreenShows("HE ON"));
    EXPECT_TRUE(rig.ScreenShows("ANSWER TO MCON"));
}
