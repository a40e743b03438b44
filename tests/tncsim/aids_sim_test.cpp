// tests/tncsim/aids_sim_test.cpp — what the operating aids meet on the air: a connect through a
// path, an AMTOR ARQ call by SELCAL, an answer holding a control character.
#include "sim_internal.h"
#include "sim_run.h"

namespace tncsim {
namespace {

// Plays the operating aids' exchanges against a small world: a packet connect through a path, an
// AMTOR call by SELCAL and an RTTY answer with a control character. Type returns what the device
// says at once, and Run moves simulated time on by some milliseconds and returns what came
// meanwhile, so a delay is pinned by an empty Run just short of it. The raw string leaves \x03 as
// four characters, which the world's parser turns into one byte.
constexpr std::string_view kAidsWorld = R"(
set connect-delay 0.1
set reply-delay 0.05
set answer-delay 0.5
set fail-time 2
station N0NOD-7 node
station N0BBS files
  signon [N0BBS bulletin board]
station N0DX hf
  modes AMTOR
  reply {MYCALL} DE N0DX K
station N0BAD hf
  modes RTTY
  reply {MYCALL} DE N0\x03XBAD K
)";

TEST(AidsSim, APacketConnectGoesThroughItsPath) {
    SimRun run(kAidsWorld);
    run.Type("ECHO OFF\r");
    EXPECT_EQ(run.Type("C N0BBS VIA N0NOD-7\r"), "\r\ncmd:");
    EXPECT_EQ(run.Run(199), "");  // two hops: twice the connect delay
    EXPECT_EQ(run.Run(1), "*** CONNECTED to N0BBS VIA N0NOD-7\r\n");
    EXPECT_EQ(run.Run(100), "[N0BBS bulletin board]\r\n");
}

TEST(AidsSim, APathThroughAStationThatIsNotThereFails) {
    SimRun run(kAidsWorld);
    run.Type("ECHO OFF\r");
    run.Type("C N0BBS V N0NOD-7 N0GONE\r");
    // N0GONE is not in the world, so the call runs out after the fail time of 2 s although the
    // first hop exists.
    EXPECT_EQ(run.Run(2000), "*** RETRY COUNT EXCEEDED\r\n*** DISCONNECTED\r\ncmd:");
}

TEST(AidsSim, SelcalsFollowTheFirstDigit) {
    struct Case {
        const char* call;
        const char* selcal;
    };
    // Three letters after the digit follow the first letter (Q1XYZ, QXYZ); two letters on each
    // side are joined (QA1XY, QAXY); with three letters in all the first is doubled (Q1XY, QQXY).
    // N0B has only two letters and gets none.
    for (Case c : {Case{"Q1XY", "QQXY"},
                   {"QA1X", "QQAX"},
                   {"Q1XYZ", "QXYZ"},
                   {"QA1XY", "QAXY"},
                   {"QA1XYZ", "QXYZ"},
                   {"N0DX", "NNDX"},
                   {"N0B", ""}}) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(SelcalOf(c.call), c.selcal);
    }
}

TEST(AidsSim, AnAmtorCallBySelcalLinksAndTheStationAnswersAfterTheChangeover) {
    SimRun run(kAidsWorld);
    run.Type("ECHO OFF\rXMITECHO ON\r");
    EXPECT_EQ(run.Type("AMTOR NNDX\r"), "\r\n-AMTOR ARQ-\r\n");
    EXPECT_EQ(run.Run(99), "");
    EXPECT_EQ(run.Run(1), "<LINKED TO NNDX>\r\n");
    run.Type("N0DX DE N0CALL +?");
    // The typed line has 17 characters, 2550 ms on the air, and the station answers only after its
    // closing "+?".
    std::string heard = run.Run(10000);  // both lines at AMTOR's 150 ms a character
    EXPECT_EQ(heard, "N0DX DE N0CALL +?\r\nN0CALL DE N0DX K\r\n");
}

TEST(AidsSim, NoStationAnswersAnUnknownSelcal) {
    SimRun run(kAidsWorld);
    run.Type("ECHO OFF\r");
    EXPECT_EQ(run.Type("AMTOR QQXY\r"), "\r\n-AMTOR ARQ-\r\n");
    EXPECT_EQ(run.Run(10000), "");
}

TEST(AidsSim, AStationCanAnswerWithAControlCharacterInItsCall) {
    SimRun run(kAidsWorld);
    run.Type("ECHO OFF\rXMITECHO OFF\rRTTY\r");
    // The literal is split before E, which would otherwise be taken as a further hex digit of
    // \x03.
    run.Type(
        "\x03T\r CQ CQ DE N0CALL K \r\n\x03"
        "E\r");
    std::string heard = run.Run(10000);
    EXPECT_TRUE(Contains(heard, "N0CALL DE N0\x03XBAD K\r\n")) << heard;
}

}  // namespace
}  // namespace tncsim
