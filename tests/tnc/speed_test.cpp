// Speed and shift stepping: the directives sent, the stored texts and the status fields.
#include "tnc/speed.h"

#include <string>
#include <vector>

#include "base/status_view.h"
#include "tnc/modes.h"

#include "tnc/tnc_state.h"
#include "tnc_fixture.h"

namespace {

using Scan::Right, Scan::Left, Scan::Up;

// The tests put the program in a mode, press an arrow key and check that three things agree: the
// directive sent, the field on row 23 and the step or text kept in Tnc. Right and Left step the
// speed, Up the shift. RTTY and ASCII keep their own values while the two AMTOR modes share a
// shift. SetUp has to run the fixture's own first, which builds the screen and starts the loop,
// before it teaches the simulated TNC its answer.
struct Speed : TncFixture {
    void SetUp() override {
        TncFixture::SetUp();
        // A TNC that answers Ctrl-C X with its prompt, as it does for the CW speed.
        rig.Peer().AnswerWith("\x03X", "\r\ncmd:", Ms(30));
    }
    // Sets the mode fields by hand instead of going through ModeAction, so no set-up commands are
    // sent and the steps and texts a test has stored stay as they are.
    void InMode(const char* mode) {
        Tnc.TncMode = Tnc.ModeName = ModeNamed(mode);
        ShowStatusLine();
        rig.Peer().ClearReceived();
    }
};

}  // namespace

TEST_F(Speed, RttyAndAsciiStepThroughTheSpeedTableAndWrap) {
    struct Case {
        const char* mode;
        int16_t step;  // the index before
        uint8_t key;
        const char* sent;
        const char* shown;  // columns 38-41
        int16_t after;
    };
    // The index runs from 1 to 9 and wraps at both ends: Right at 9 sends Ctrl-C 1 and shows 45,
    // Left at 1 sends Ctrl-C 9 and shows 300. The digit sent is the new index, with no carriage
    // return after it.
    for (Case c : {Case{"RTTY", 9, Right, "<03>1", "45  ", 1},
                   {"RTTY", 1, Left, "<03>9", "300 ", 9},
                   {"RTTY", 1, Right, "<03>2", "50  ", 2},
                   {"ASCII", 6, Right, "<03>7", "150 ", 7},  // the first step after start
                   {"ASCII", 6, Left, "<03>5", "100 ", 5},
                   {"ASCII", 9, Right, "<03>1", "45  ", 1}}) {
        SCOPED_TRACE(testing::Message() << c.mode << " at " << c.step);
        InMode(c.mode);
        (std::string_view(c.mode) == "RTTY" ? Tnc.RttySpeedStep : Tnc.AsciiSpeedStep) = c.step;
        Press(c.key, 500);
        EXPECT_EQ(Paced(), c.sent);
        EXPECT_EQ(rig.Text(38, 23, 4), c.shown);
        EXPECT_EQ(std::string_view(c.mode) == "RTTY" ? Tnc.RttySpeed.str() : Tnc.AsciiSpeed.str(),
                  c.shown);
        EXPECT_EQ(std::string_view(c.mode) == "RTTY" ? Tnc.RttySpeedStep : Tnc.AsciiSpeedStep,
                  c.after);
    }
}

TEST_F(Speed, TheStepIsWhatTheNextSetUpSends) {
    InMode("RTTY");
    Press(Right, 500);
    Press(Up, 500);
    rig.Peer().ClearReceived();
    ModeAction(ModeActionCode::Rtty);
    // One step each from 45 and 170 gives 50 and 425. The set-up sends the stored texts as they
    // are, padding included, hence the blanks before each <CR>.
    EXPECT_TRUE(Paced().ends_with("SH 425  <CR>[200]USOS ON<CR>[200]RTTY 50  <CR>")) << Paced();
}

TEST_F(Speed, UpArrowStepsTheShiftRoundToItsStart) {
    InMode("RTTY");
    const char* shifts[] = {"425  ", "850  ", "MODEM", "170  "};
    for (const char* shift : shifts) {
        SCOPED_TRACE(shift);
        Press(Up, 500);
        EXPECT_EQ(rig.Text(44, 23, 11), std::string("Shift:") + shift);
        EXPECT_EQ(Tnc.RttyShift.str(), shift);
    }
    // Ctrl-C S names no shift, it just moves the TNC on by one. The program has to count along,
    // and four presses bring both back to 170 at step 1.
    EXPECT_EQ(rig.Sent(), "\x03S\x03S\x03S\x03S");
    EXPECT_EQ(Tnc.RttyShiftStep, 1);
    EXPECT_EQ(Tnc.AsciiShift.str(), "170  ");  // ASCII keeps its own
}

TEST_F(Speed, BothAmtorModesStepOneShift) {
    InMode("AMTOR FEC");
    Press(Up, 500);
    EXPECT_EQ(rig.Text(44, 23, 11), "Shift:425  ");
    // The change of mode keeps the step: FEC went from 170 to 425, so ARQ goes on to 850.
    InMode("AMTOR ARQ");
    Press(Up, 500);
    EXPECT_EQ(rig.Text(44, 23, 11), "Shift:850  ");
    EXPECT_EQ(Tnc.AmtorShift.str(), "850  ");
    EXPECT_EQ(Tnc.RttyShift.str(), "170  ");
}

namespace {

// The shift the KAM has after what it was sent: an "SH" line sets it, Ctrl-C S steps it.
std::string KamShift(std::string_view sent) {
    const char* steps[] = {"170", "425", "850", "MODEM"};
    // Until an "SH" line has come the shift is "?", which matches no entry in steps, so a Ctrl-C S
    // before that changes nothing.
    std::string shift = "?", line;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        // Ctrl-C takes the byte after it along, so neither gets into the line being collected; a
        // letter other than S is skipped.
        if (sent[i] == '\x03' && i + 1 < sent.size()) {
            if (sent[++i] == 'S') {
                for (int k = 0; k < 4; ++k)
                    if (shift == steps[k]) {
                        // From MODEM, index 3, (3 + 1) % 4 leads back to 170. Without the break
                        // the next round would match the new value and step again, ending at 170
                        // whatever the start.
                        shift = steps[(k + 1) % 4];
                        break;
                    }
            }
            line.clear();
        } else if (sent[i] == '\r') {
            // For "SH 425  " the last character that is not blank is at 5, so the length is 5 - 2
            // = 3 and the result "425".
            if (line.starts_with("SH ")) shift = line.substr(3, line.find_last_not_of(' ') - 2);
            line.clear();
        } else {
            line += sent[i];
        }
    }
    return shift;
}

}  // namespace

// The KAM keeps one shift for all its tone modes; whatever the steps and mode changes, the
// status line shows the shift it has.
TEST_F(Speed, TheStatusLineShowsTheShiftTheTncHas) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;  // "U" the Up arrow, a digit the mode menu's key
    };
    for (const Case& c : {
             Case{"RTTY stepped, then AMTOR FEC", {"U", "2"}},
             {"AMTOR FEC stepped twice, then RTTY, then AMTOR ARQ", {"2", "U", "U", "1", "3"}},
             {"AMTOR ARQ stepped, ASCII stepped, then AMTOR FEC", {"3", "U", "4", "U", "U", "2"}},
             {"ASCII stepped three times, then AMTOR ARQ and RTTY", {"4", "U", "U", "U", "3", "1"}},
         }) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the steps and texts of the case before must be undone
        // together; an index and its text have to match.
        Tnc.RttyShiftStep = Tnc.AsciiShiftStep = Tnc.AmtorShiftStep = 1;
        Tnc.RttyShift = Tnc.AsciiShift = Tnc.AmtorShift = "170  ";
        Tnc.TncMode = Mode::VhfPacket;
        rig.Peer().ClearReceived();
        // This set-up sends the "SH" line that gives KamShift its starting value. The log is not
        // cleared again within the case, as KamShift replays it from here after each key.
        ModeAction(ModeActionCode::Rtty);
        for (const std::string& key : c.keys) {
            SCOPED_TRACE(key);
            if (key == "U") {
                Press(Up, 500);
            } else {
                rig.Extended(Scan::F2);
                rig.Type(key, 100);
                rig.RunFor(3000);
            }
            std::string shown = rig.Text(44, 23, 11);
            // "Shift:" takes six characters; in "Shift:850  " the last digit is at 8, so 8 - 5 = 3
            // characters are compared without their padding.
            EXPECT_EQ(shown.substr(6, shown.find_last_not_of(' ') - 5), KamShift(rig.Sent()));
        }
    }
}

// The fourth column of the speed field is a blank that the "[L]" of the low tones covers.
TEST_F(Speed, TheSpeedStepKeepsTheLowTonesMark) {
    struct Case {
        const char* mode;
        bool lowTone;
        uint8_t key;
        const char* shown;  // columns 38-43
    };
    for (Case c : {Case{"RTTY", true, Right, "50 [L]"},
                   {"RTTY", true, Left, "300[L]"},
                   {"RTTY", false, Right, "50    "},
                   {"ASCII", true, Right, "150[L]"},
                   {"ASCII", true, Left, "100[L]"},
                   {"ASCII", false, Left, "100   "}}) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.lowTone << " " << int(c.key));
        Tnc.RttySpeedStep = 1;
        Tnc.AsciiSpeedStep = 6;
        Tnc.RttySpeed = "45  ";
        Tnc.AsciiSpeed = "110 ";
        Tnc.LowTone = c.lowTone;
        // Comes after the assignments above, because InMode redraws the status line from them.
        InMode(c.mode);
        Press(c.key, 500);
        EXPECT_EQ(rig.Text(38, 23, 6), c.shown);
    }
}

TEST_F(Speed, CwSpeedGoesAsACommandAfterThePrompt) {
    struct Case {
        int16_t wpm;
        uint8_t key;
        const char* command;
        const char* shown;  // columns 38-41, and CwSpeed
    };
    // The speed wraps between 5 and 50 words per minute, and a single digit is shown with a blank
    // before it.
    for (Case c : {Case{50, Right, "CW 5\r", " 5  "},
                   {5, Left, "CW 50\r", "50  "},
                   {9, Right, "CW 10\r", "10  "},
                   {13, Left, "CW 12\r", "12  "}}) {
        SCOPED_TRACE(c.wpm);
        InMode("CW");
        Tnc.CwWpm = c.wpm;
        Press(c.key, 500);
        EXPECT_EQ(rig.Sent(), std::string("\x03X") + c.command);
        // The command waits for the prompt, which the TNC sends 30 ms after Ctrl-C X.
        int64_t escape = rig.Host.Peers[Port::Com1].Received[1].Micros;
        int64_t command = rig.Host.Peers[Port::Com1].Received[2].Micros;
        EXPECT_GE(command - escape, Ms(30));
        EXPECT_EQ(rig.Text(38, 23, 4), c.shown);
        EXPECT_EQ(Tnc.CwSpeed.str(), c.shown);
    }
}

TEST_F(Speed, NothingWhileTransmittingOrInOtherModes) {
    struct Case {
        const char* mode;
        TxRx txrx;
        uint8_t key;
    };
    for (Case c : {Case{"RTTY", TxRx::Transmit, Right},
                   {"ASCII", TxRx::Transmit, Up},
                   {"CW", TxRx::Transmit, Left},
                   {"CW", TxRx::Receive, Up},
                   {"AMTOR ARQ", TxRx::Receive, Right},
                   {"AMTOR FEC", TxRx::Receive, Left},
                   {"VHF Packet", TxRx::Receive, Up},
                   {"HF Packet", TxRx::Receive, Right},
                   {"AM/NAVTEX", TxRx::Receive, Left},
                   {"AM/NAVTEX", TxRx::Receive, Up}}) {
        SCOPED_TRACE(testing::Message()
                     << c.mode << " " << DisplayName(c.txrx) << " " << int(c.key));
        InMode(c.mode);
        Tnc.TxRxState = c.txrx;
        std::string row = rig.Row(23);
        // A copy of the whole state, taken after the mode and TxRxState are set, so that a
        // difference later can come from the key alone.
        TncState before = Tnc;
        Press(c.key, 500);
        EXPECT_EQ(rig.Sent(), "");
        EXPECT_EQ(rig.Row(23), row);
        EXPECT_EQ(Tnc.RttySpeedStep, before.RttySpeedStep);
        EXPECT_EQ(Tnc.AsciiSpeedStep, before.AsciiSpeedStep);
        EXPECT_EQ(Tnc.AmtorShiftStep, before.AmtorShiftStep);
        EXPECT_EQ(Tnc.CwWpm, before.CwWpm);
    }
}

TEST_F(Speed, TheDirectiveWaitsForAQuietLineAndDropsWhatCame) {
    InMode("RTTY");
    int64_t start = rig.Now();
    // Ten bytes 20 ms apart, the last at 180 ms, keep the line busy while the key waits. With the
    // 75 ms of quiet the directive needs, it cannot go out before 255 ms.
    for (int i = 0; i < 10; ++i) rig.Peer().SendAt(start + Ms(20 * i), "x");
    rig.Extended(Right);
    rig.RunFor(600);
    // The digit 2 is written as \x32 because "\x032" would be read as a single escape.
    ASSERT_EQ(rig.Sent(), "\x03\x32");
    EXPECT_GE(rig.Host.Peers[Port::Com1].Received[0].Micros, start + Ms(180 + 75));
    EXPECT_FALSE(rig.ScreenShows("xx"));
}
