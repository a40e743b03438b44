// The calling keys with every byte the TNC receives: the texts of the operating aids between the
// transmit and receive switches of the mode actions, and the auto-CQ cycle end to end.
#include "aids/aid_state.h"
#include "aids/cq.h"
#include "aids_rig.h"
#include "base/station.h"
#include "tnc/tnc_state.h"

namespace {

constexpr const char* Transmit = "<03>T<CR>";
constexpr const char* DelayReceive = "<03>E<CR>";

struct OnTheWire : AidsTest {
    void SetUp() override {
        AidsTest::SetUp();
        Station.ListenTime = 20;
        Aids.TheirCall = "Q1XY";
        Station.CqRepeat = 1;
        Tnc.TncMode = Tnc.ModeName = Mode::Rtty;
    }
    // The TNC's echo of the air text it received, at RTTY's six characters a second.
    void EchoTheAirText() {
        std::string sent = rig.Sent(), echo;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            if (sent[i] == 0x03) {  // a directive and its line end, not text for the air
                i += 1 + (i + 2 < sent.size() && sent[i + 2] == '\r');
                continue;
            }
            echo += sent[i];
        }
        rig.Peer().ClearReceived();
        ArrivesAtRate(echo, 300, 166);
    }
    // How long the echo of one RTTY CQ takes.
    static constexpr int64_t EchoMs = 300 + 166 * 65;
};

const std::string RttyCq = std::string(Transmit) +
                           " <CR><LF>RYRYRYRYRYRYRYRYRYRYRYRY<CR>"
                           " CQ  CQ  CQ  DE M0ME M0ME M0ME K K K <CR><LF>" +
                           DelayReceive;

}  // namespace

TEST_F(OnTheWire, EachKeySendsItsTextBetweenTheModesSwitches) {
    struct Case {
        const char* mode;
        uint8_t key;
        std::string sent;
    };
    for (const Case& c : {
             Case{"RTTY", Scan::F6, RttyCq},
             {"RTTY", Scan::AltF4,
              std::string(Transmit) + " Q1XY Q1XY  Q1XY Q1XY DE M0ME M0ME M0ME K K K " +
                  DelayReceive},
             {"CW", Scan::AltF4,
              std::string(Transmit) + " Q1XY  Q1XY Q1XY DE M0ME M0ME M0ME K " + DelayReceive},
             {"RTTY", Scan::End, std::string(" Q1XY DE M0ME K<CR>") + DelayReceive},
             {"ASCII", Scan::End, std::string(" Q1XY DE M0ME K<CR>") + DelayReceive},
             {"AMTOR ARQ", Scan::End, "+?"},
             {"AMTOR ARQ", Scan::F6,
              std::string(Transmit) +
                  "       <CR><LF> CQ  DE M0ME ARQ SELCAL : (MMME)  +?<CR><LF>" + DelayReceive},
             {"ASCII", Scan::F6,
              std::string(Transmit) +
                  " <CR><LF>RYRYRYRYRYRYRYRYRYRYRYRY<CR>"
                  " CQ  CQ  CQ  DE M0ME M0ME M0ME K K K <CR><LF>" +
                  DelayReceive},
             {"AM/NAVTEX", Scan::F6, ""},  // a receiver: not even the switch to transmit
             {"AM/NAVTEX", Scan::AltF4, ""},
             {"VHF Packet", Scan::F6, ""},
         }) {
        SCOPED_TRACE(std::string(c.mode) + " key " + std::to_string(c.key));
        Tnc.TncMode = Tnc.ModeName = ModeNamed(c.mode);
        Tnc.TxRxState = TxRx::Receive;
        Aids.AutoCqActive = Aids.AutoCqListen = false;
        Aids.AutoCqCount = 0;
        Aids.TheirCall = "Q1XY";
        rig.Peer().ClearReceived();
        Press(c.key);
        EXPECT_EQ(Visible(rig.Sent()), c.sent);
    }
}

TEST_F(OnTheWire, F6InAmNavtexLeavesTheTncAndTheScreenAsTheyWere) {
    Tnc.TncMode = Tnc.ModeName = Mode::Navtex;
    std::string status = rig.Row(23);
    int beeps = Beeps();
    Press(Scan::F6);
    EXPECT_EQ(rig.Sent(), "");
    EXPECT_EQ(Tnc.TxRxState, TxRx::Receive);
    EXPECT_FALSE(Aids.AutoCqActive);
    EXPECT_EQ(Aids.AutoCqCount, 0);
    EXPECT_EQ(rig.Row(23), status);
    EXPECT_EQ(Beeps() - beeps, 1);
}

TEST_F(OnTheWire, F8WhileTheAutoCqListensEndsTheCycleAndBlanksTheCallField) {
    RecordScreens();
    Press(Scan::F6, 100);
    ASSERT_TRUE(Aids.AutoCqListen);
    EXPECT_EQ(CallField(), "AUTO CQ: #1    ");
    EchoTheAirText();
    // F8 once the listen has begun and the countdown runs.
    rig.Extended(Scan::F8, EchoMs + 3000);
    ASSERT_TRUE(rig.RunUntil([] { return !Aids.AutoCqListen; }, 60000));
    rig.RunFor(500);
    EXPECT_TRUE(Showed(57, 23, " LISTENING 20 "));
    EXPECT_FALSE(Aids.AutoCqActive);
    EXPECT_EQ(Aids.AutoCqCount, 0);
    EXPECT_EQ(CallField(), std::string(15, ' '));
    // The listen gave way to the key, which then switched the TNC to receive, and no CQ followed.
    EXPECT_EQ(Visible(rig.Sent()), "<18><03>R<CR>");
    rig.RunFor(30000);
    EXPECT_EQ(Visible(rig.Sent()), "<18><03>R<CR>");
}

// The listen that F8 ended took the rest of the echo's last line, so that line still ends the
// own CQ: the next cycle must not listen at once and hear its own CQ as an answer.
TEST_F(OnTheWire, ACycleAfterAnEndedOneListensOnlyAfterItsOwnEcho) {
    Press(Scan::F6, 100);
    EchoTheAirText();
    rig.Extended(Scan::F8, EchoMs + 3000);
    ASSERT_TRUE(rig.RunUntil([] { return !Aids.AutoCqListen; }, 60000));
    rig.RunFor(500);
    rig.Peer().ClearReceived();
    screens.clear();
    RecordScreens();
    Press(Scan::F6, 100);
    EXPECT_EQ(Visible(rig.Sent()), RttyCq);
    int64_t start = rig.Now();
    EchoTheAirText();
    ASSERT_TRUE(rig.RunUntil([this] { return !rig.Sent().empty(); }, 60000));
    EXPECT_TRUE(Showed(57, 23, " LISTENING 0 "));
    EXPECT_EQ(Aids.TheirCall.str(), " ");
    EXPECT_EQ(Aids.AutoCqCount, 2);  // the listen timed out: the next CQ is on its way
    EXPECT_GT(rig.Now() - start, Ms(EchoMs + 20000));
}

TEST_F(OnTheWire, F8WithTheListenArmedBeforeTheEchoBlanksTheCallField) {
    Press(Scan::F6, 100);
    ASSERT_TRUE(Aids.AutoCqListen);
    rig.Peer().ClearReceived();
    Press(Scan::F8);
    EXPECT_FALSE(Aids.AutoCqListen);
    EXPECT_FALSE(Aids.AutoCqActive);
    EXPECT_EQ(Aids.AutoCqCount, 0);
    EXPECT_EQ(CallField(), std::string(15, ' '));
    EXPECT_EQ(Visible(rig.Sent()), "<18><03>R<CR>");
}

// The whole cycle: a CQ, a listen that times out, the second CQ, a listen that an answer ends;
// then F6 starts a cycle again and a key ends it.
TEST_F(OnTheWire, TheAutoCqCycleThroughATimeOutAnAnswerAndAKey) {
    Press(Scan::F6, 100);
    EXPECT_EQ(Visible(rig.Sent()), RttyCq);
    EchoTheAirText();
    // No answer: 21 s after the echo's " K " the next CQ goes out, with its switches.
    ASSERT_TRUE(rig.RunUntil([this] { return !rig.Sent().empty(); }, 60000));
    rig.RunFor(500);
    EXPECT_EQ(Visible(rig.Sent()), RttyCq);
    EXPECT_EQ(CallField(), "AUTO CQ: #2    ");
    EXPECT_EQ(Beeps(), 1);  // the time-out's

    EchoTheAirText();
    int64_t echoMs = 300 + 166 * static_cast<int64_t>(RttyCq.size());
    ArrivesAtRate("\r\nM0ME DE N0ABC N0ABC K\r\n", echoMs + 3000, 166);
    ASSERT_TRUE(rig.RunUntil([] { return !Aids.AutoCqListen; }, 60000));
    rig.RunFor(500);
    EXPECT_EQ(Aids.TheirCall.str(), "N0ABC");
    EXPECT_EQ(Aids.TheirSelcal.str(), "NABC");
    EXPECT_EQ(CallField(), "N0ABC          ");
    EXPECT_EQ(Aids.AutoCqCount, 0);
    EXPECT_FALSE(Aids.AutoCqActive);  // the answer ends the cycle
    EXPECT_EQ(Beeps(), 2);
    EXPECT_EQ(rig.Sent(), "");  // the answer is the operator's to reply to

    // The End key answers him: his call, and the delay receive keeps it for the next text.
    Press(Scan::End);
    EXPECT_EQ(Visible(rig.Sent()), std::string(" N0ABC DE M0ME K<CR>") + DelayReceive);
    EXPECT_EQ(CallField(), "N0ABC          ");
    rig.Peer().ClearReceived();
    Press(Scan::F4);
    EXPECT_EQ(Visible(rig.Sent()), " N0ABC DE M0ME ");

    // A new cycle counts from 1 again; a key during its listen ends it and goes to the TNC.
    rig.Peer().ClearReceived();
    Press(Scan::F6, 100);
    EXPECT_EQ(Visible(rig.Sent()), RttyCq);
    EXPECT_EQ(CallField(), "AUTO CQ: #1    ");
    EchoTheAirText();
    rig.Type("x", echoMs + 5000);
    ASSERT_TRUE(rig.RunUntil([] { return !Aids.AutoCqActive; }, 60000));
    rig.RunFor(500);
    EXPECT_EQ(Aids.AutoCqCount, 0);
    EXPECT_FALSE(Aids.AutoCqListen);
    EXPECT_EQ(CallField(), std::string(15, ' '));
    EXPECT_EQ(Visible(rig.Sent()), "x");
    rig.RunFor(30000);
    EXPECT_EQ(Visible(rig.Sent()), "x");
    EXPECT_EQ(Beeps(), 3);
}
