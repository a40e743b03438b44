// tests/tncsim/hf_modes_test.cpp — the transmit buffer on the air, the directives, and the HF
// station that answers a CQ.
#include "sim_run.h"

namespace tncsim {
namespace {

constexpr const char* kRttySetUp =
    "ECHO OFF\rFLOW OFF\rINVERT OFF\rXMITECHO ON\rDIDDLE ON\rSH 170  \rUSOS ON\rRTTY 45  \r";
constexpr const char* kCwSetUp = "ECHO OFF\rFLOW OFF\rXMITECHO ON\rCW 20  \r";

std::string Joined(const std::vector<Timed>& pieces) {
    std::string all;
    for (const Timed& t : pieces) all += t.bytes;
    return all;
}

TEST(HfModes, CqIsEchoedAtTheSpeedOfRttyAndAnswered) {
    SimRun run;
    run.Type(kRttySetUp);
    const std::string cq = "cq cq de N0CALL N0CALL K K K \r\n";
    EXPECT_EQ(run.Type("\x03T\r" + cq +
                       "\x03"
                       "E\r"),
              "");
    std::vector<Timed> pieces = run.RunTimed(10000);
    ASSERT_GT(pieces.size(), cq.size());
    // 45 baud, 7.5 bits a character: one character every 166 ms.
    for (size_t i = 0; i < cq.size(); ++i) {
        EXPECT_EQ(pieces[i].at, static_cast<SimTime>(166 * (i + 1))) << i;
        EXPECT_EQ(pieces[i].bytes.size(), 1u);
    }
    EXPECT_EQ(Joined(pieces), "CQ CQ DE N0CALL N0CALL K K K \r\nN0CALL DE N0ABC N0ABC K\r\n");
    EXPECT_EQ(pieces.back().at, static_cast<SimTime>(166 * cq.size() + 500));
}

TEST(HfModes, TextTypedInReceiveWaitsForTransmit) {
    SimRun run;
    run.Type(kRttySetUp);
    run.Type("RYRY ");
    EXPECT_EQ(run.Run(5000), "");
    run.Type("\x03T\r");
    EXPECT_EQ(run.Run(5000), "RYRY ");
}

TEST(HfModes, CtrlXEmptiesTheTransmitBuffer) {
    SimRun run;
    run.Type(kRttySetUp);
    run.Type("\x03T\rTEST TEST TEST");
    EXPECT_EQ(run.Run(400), "TE");
    run.Type("\x18");
    EXPECT_EQ(run.Run(5000), "");
}

TEST(HfModes, SpeedDirectivesChangeThePace) {
    struct Case {
        const char* directive;
        SimTime perCharacter;
    };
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
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_EQ(pieces[1].at - pieces[0].at, c.perCharacter);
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
    std::string heard = run.Run(20000);
    EXPECT_EQ(heard, " CQ DE N0CALL K \r\nN0CALL DE N0ABC N0ABC K\r\n");
}

TEST(HfModes, NoAnswerWithoutACqOrInAModeTheStationDoesNotWork) {
    struct Case {
        const char* setUp;
        const char* text;
    };
    for (Case c : {Case{kRttySetUp, "RYRYRY TEST DE N0CALL K"},
                   {"ECHO OFF\rXMITECHO ON\rASCII 110\r", "CQ CQ DE N0CALL K"}}) {
        SCOPED_TRACE(c.text);
        SimRun run;
        run.Type(c.setUp);
        run.Type("\x03T\r" + std::string(c.text) +
                 "\x03"
                 "E\r");
        EXPECT_FALSE(Contains(run.Run(20000), " DE N0ABC"));
    }
}

TEST(HfModes, ReceiveAtOnceStopsTransmitting) {
    SimRun run;
    run.Type(kRttySetUp);
    run.Type("\x03T\rCQ CQ CQ");
    EXPECT_EQ(run.Run(400), "CQ");
    run.Type("\x03R\r");
    EXPECT_EQ(run.Run(400), "");
}

TEST(HfModes, DirectivesThatChangeSettingsAreTakenSilently) {
    SimRun run;
    run.Type(kRttySetUp);
    EXPECT_EQ(run.Type("\x03I\r\x03S\r\x03S\r\x03L\x03U"), "");
    run.Type("\x03X\r");
    EXPECT_EQ(run.Type("INVERT\r"), "\r\nINVERT ON\r\ncmd:");
    EXPECT_EQ(run.Type("SHIFT\r"), "\r\nSHIFT 850\r\ncmd:");
}

}  // namespace
}  // namespace tncsim
