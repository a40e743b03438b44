// tests/tncsim/hf_modes_test.cpp — the transmit buffer on the air, the directives, and the HF
// station that answers a CQ.
#include "sim_run.h"

namespace tncsim {
namespace {

// Follows text through the transmit buffer to the air and back. Typed text waits in the buffer
// until Ctrl-C T, then leaves one character at a time at the mode's rate, echoed if XMITECHO is
// on; Ctrl-C E goes back to receive after the buffer is sent, Ctrl-C R at once. A CQ in a mode the
// world's station works brings its answer after a pause. RunTimed returns each piece of output
// with its time, so tests can check the pace as well as the text.
constexpr const char* kRttySetUp =
    "ECHO OFF\rFLOW OFF\rINVERT OFF\rXMITECHO ON\rDIDDLE ON\rSH 170  \rUSOS ON\rRTTY 45  \r";
constexpr const char* kCwSetUp = "ECHO OFF\rFLOW OFF\rXMITECHO ON\rCW 20  \r";

std::string Joined(const std::vector<Timed>& pieces) {
    std::string all;
    for (const Timed& t : pieces) all += t.bytes;
    return all;
}

TEST(HfModes, CqIsEchoedAtTheSpeedOfRttyAndAnsweredAtItToo) {
    SimRun run;
    run.Type(kRttySetUp);
    // Typed in lower case on purpose: the echo comes back in capitals.
    const std::string cq = "cq cq de N0CALL N0CALL K K K \r\n";
    EXPECT_EQ(run.Type("\x03T\r" + cq +
                       "\x03"
                       "E\r"),
              "");
    std::vector<Timed> pieces = run.RunTimed(20000);
    // The carriage returns behind the directives are text on the air like the rest. 45 baud,
    // 7.5 bits a character: one character every 166 ms, both ways.
    const std::string sent = "\rCQ CQ DE N0CALL N0CALL K K K \r\n\r";
    const std::string answer = "\r\nN0CALL DE N0ABC N0ABC K\r\n";
    // One piece for each character, so the index in the loop is also the character's place on the
    // air.
    ASSERT_EQ(pieces.size(), sent.size() + answer.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pieces[i].bytes.size(), 1u);
        bool answering = i >= sent.size();
        SimTime answerDelay = answering ? 500 : 0;
        // Characters count from one, so the first ends at 166 ms. The 33 sent ones end at 5478 ms,
        // and the answer's first comes at 166 * 34 + 500 = 6144 ms.
        EXPECT_EQ(pieces[i].at, static_cast<SimTime>(166 * (i + 1) + answerDelay));
    }
    EXPECT_EQ(Joined(pieces), sent + answer);
}

TEST(HfModes, HeardTextArrivesAtTheModesCharacterRate) {
    struct Case {
        const char* setUp;
        const char* mode;
        SimTime perCharacter;
    };
    // The times follow from speed and character length: 7.5 bits at 45 baud take 166 ms and at 300
    // baud 25 ms, 11 bits at 110 baud 100 ms. CW counts five characters to a word, so 20 words a
    // minute give 60000 / 100 = 600 ms.
    for (Case c : {Case{"RTTY 45\r", "RTTY", 166},
                   {"RTTY 45\r\x03"
                    "9",
                    "RTTY", 25},
                   {"ASCII 110\r", "ASCII", 100},
                   {"CW 20\r", "CW", 600},
                   {"CW 20\r\x03X\rCW 12\r", "CW", 1000},
                   {"AMTOR\r", "AMTOR", 150}}) {
        SCOPED_TRACE(c.setUp);
        SimRun run("broadcast 1 1000 " + std::string(c.mode) + " QST DE N0BUL\n");
        run.Type("ECHO OFF\r");
        run.Type(c.setUp);
        // Room for 20 characters where 14 are due, so a surplus one would be noticed.
        std::vector<Timed> pieces = run.RunTimed(1000 + 20 * c.perCharacter);
        EXPECT_EQ(Joined(pieces), "QST DE N0BUL\r\n");
        ASSERT_EQ(pieces.size(), 14u) << "one character at a time";
        EXPECT_EQ(pieces[0].at, 1000 + c.perCharacter);
        for (size_t i = 1; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].at - pieces[i - 1].at, c.perCharacter) << i;
        }
    }
}

TEST(HfModes, TransmittingOrLeavingTheModeCutsOffWhatIsHeard) {
    for (const char* cut : {"\x03T", "\x03X"}) {
        SCOPED_TRACE(cut);
        SimRun run("broadcast 1 1000 RTTY RYRYRYRYRYRYRYRY\n");
        run.Type("ECHO OFF\rXMITECHO OFF\rRTTY 45\r");
        // Three character times after the broadcast starts, three of its sixteen letters have
        // come.
        EXPECT_EQ(run.Run(1000 + 3 * 166), "RYR");
        run.Type(cut);
        // The rest is dropped and does not turn up later.
        EXPECT_EQ(run.Run(5000), "");
    }
}

TEST(HfModes, TextTypedInReceiveWaitsForTransmit) {
    SimRun run;
    run.Type(kRttySetUp);
    run.Type("RYRY ");
    EXPECT_EQ(run.Run(5000), "");
    run.Type("\x03T\r");
    // The text typed before the directive goes first, then the CR typed behind it.
    EXPECT_EQ(run.Run(5000), "RYRY \r");
}

TEST(HfModes, CarriageReturnAfterADirectiveIsText) {
    struct Case {
        const char* mode;
        const char* directive;
    };
    for (Case c : {Case{"RTTY 45\r", "S"},
                   {"RTTY 45\r", "I"},
                   {"RTTY 45\r", "1"},
                   {"RTTY 45\r", "9"},
                   {"RTTY 45\r", "0"},
                   {"ASCII 110\r", "S"},
                   {"CW 20\r", "L"},
                   {"CW 20\r", "U"},
                   {"AMTOR\r", "I"}}) {
        SCOPED_TRACE(std::string(c.mode) + c.directive);
        SimRun run;
        run.Type("ECHO OFF\rXMITECHO ON\rSH 170\r");
        run.Type(c.mode);
        EXPECT_EQ(run.Type("\x03" + std::string(c.directive) + "\rAB"), "");
        // Sent without a CR, so the single one in the echo can only be the one behind the
        // directive under test.
        run.Type("\x03T");
        EXPECT_EQ(run.Run(10000), "\rAB") << "the CR went on the air first, echoed";
    }
}

TEST(HfModes, CtrlXEmptiesTheTransmitBuffer) {
    SimRun run;
    run.Type(kRttySetUp);
    run.Type("\x03T\rTEST TEST TEST");
    // At 166 ms a character, 400 ms are enough for two: the CR and the T.
    EXPECT_EQ(run.Run(400), "\rT");
    // Also drops the character already under way, which was due at 498 ms.
    run.Type("\x18");
    EXPECT_EQ(run.Run(5000), "");
}

TEST(HfModes, SpeedDirectivesChangeThePace) {
    struct Case {
        const char* directive;
        SimTime perCharacter;
    };
    // Digit 9 sets 300 baud (25 ms), and 4 gives 100 ms, which is 75 baud at 7.5 bits. In the last
    // case 0 undoes the 9 and returns to the 45 baud of the set-up.
    for (Case c : {Case{"\x03"
                        "1",
                        166},
                   {"\x03"
                    "9",
                    25},
                   {"\x03"
                    "4",
                    100},
                   {"\x03"
                    "9\x03"
                    "0",
                    166}}) {
        SCOPED_TRACE(c.perCharacter);
        SimRun run;
        run.Type(kRttySetUp);
        run.Type(c.directive);
        run.Type("\x03T\rAB");
        std::vector<Timed> pieces = run.RunTimed(2000);
        ASSERT_EQ(pieces.size(), 3u);
        // Measured from A to B, since the first piece is the CR behind Ctrl-C T.
        EXPECT_EQ(pieces[2].at - pieces[1].at, c.perCharacter);
    }
}

TEST(HfModes, NoEchoOfTransmittedTextWithXmitechoOff) {
    SimRun run;
    run.Type("ECHO OFF\rXMITECHO OFF\rRTTY 45\r");
    run.Type(
        "\x03T\rCQ CQ\x03"
        "E\r");
    // Still put on the air: the station answers after the unseen CQ.
    EXPECT_EQ(run.Run(10000), "N0CALL DE N0ABC N0ABC K\r\n");
}

TEST(HfModes, CwCallWithoutLineEndGetsTheAnswerOnALineOfItsOwn) {
    SimRun run;
    run.Type(kCwSetUp);
    run.Type(
        "\x03T\r CQ DE N0CALL K \x03"
        "E\r");
    // Eighteen characters out and 27 back at 600 ms each take 27 s, so 40 s cover both and the
    // pause.
    std::string heard = run.Run(40000);
    EXPECT_EQ(heard, "\r CQ DE N0CALL K \r\r\nN0CALL DE N0ABC N0ABC K\r\n");
}

TEST(HfModes, NoAnswerWithoutACqOrInAModeTheStationDoesNotWork) {
    struct Case {
        const char* setUp;
        const char* text;
    };
    // The first text lacks a CQ in a mode the station works; the second has one, but in ASCII,
    // which it does not.
    for (Case c : {Case{kRttySetUp, "RYRYRY TEST DE N0CALL K"},
                   {"ECHO OFF\rXMITECHO ON\rASCII 110\r", "CQ CQ DE N0CALL K"}}) {
        SCOPED_TRACE(c.text);
        SimRun run;
        run.Type(c.setUp);
        run.Type("\x03T\r" + std::string(c.text) +
                 "\x03"
                 "E\r");
        // The echo of our own text holds "DE N0CALL", so only a real answer could match.
        EXPECT_FALSE(Contains(run.Run(20000), " DE N0ABC"));
    }
}

TEST(HfModes, ReceiveAtOnceStopsTransmitting) {
    SimRun run;
    run.Type(kRttySetUp);
    run.Type("\x03T\rCQ CQ CQ");
    EXPECT_EQ(run.Run(400), "\rC");
    run.Type("\x03R\r");
    // The rest of the CQ is not sent, nor is the CR behind the directive.
    EXPECT_EQ(run.Run(400), "");
}

TEST(HfModes, DirectivesThatChangeSettingsAreTakenSilently) {
    SimRun run;
    run.Type(kRttySetUp);
    EXPECT_EQ(run.Type("\x03I\r\x03S\r\x03S\r\x03L\x03U"), "");
    // Back to command mode first, as the settings can only be queried there.
    run.Type("\x03X\r");
    EXPECT_EQ(run.Type("INVERT\r"), "\r\nINVERT ON\r\ncmd:");
    // Two steps from the 170 of the set-up: 425, then 850.
    EXPECT_EQ(run.Type("SHIFT\r"), "\r\nSHIFT 850\r\ncmd:");
}

TEST(HfModes, TheSlowestPaceAWorldCanAskForStillRuns) {
    // Dividing a character's 12 s by this scale would give a time far beyond 64 bits, so the
    // simulator has to limit it.
    SimRun run("set tx-scale 1e-300\n");
    run.Type("ECHO OFF\rXMITECHO ON\rCW 1\r\x03TA");
    // One character of CW at 1 word a minute, a day's pace slower: long, but a time.
    SimTime wake = SimNextWake(run.sim);
    // Between one day and a thousand, in milliseconds: a bound that holds without fixing the exact
    // limit.
    EXPECT_GT(wake, 86400LL * 1000);
    EXPECT_LT(wake, 86400LL * 1000 * 1000);
    EXPECT_EQ(run.Run(wake), "A");
}

}  // namespace
}  // namespace tncsim
