// CQ, the automatic call-listen-call cycle, the calls and the "over".
#include "aids/cq.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "aids/aid_state.h"
#include "aids/calls.h"
#include "aids_rig.h"
#include "base/history.h"
#include "base/station.h"
#include "base/window_state.h"
#include "tnc/tnc_state.h"

namespace {

struct Cq : AidsTest {
    void SetUp() override {
        AidsTest::SetUp();
        Station.ListenTime = 20;
        Aids.TheirCall = "Q1XY";
    }
    // The echo of what the TNC has transmitted so far, at 45 baud RTTY's six characters a
    // second, starting half a second from now.
    std::string EchoSent() {
        std::string sent = rig.Sent();
        std::string echo;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            if (sent[i] == 0x03) {
                ++i;  // a directive, not text for the air
                if (i + 1 < sent.size() && sent[i + 1] == '\r') ++i;
                continue;
            }
            echo += sent[i];
        }
        rig.Peer().ClearReceived();
        ArrivesAtRate(echo, 500, 166);
        return echo;
    }
    static bool HistoryHolds(std::string_view text) {
        for (const auto& line : RxHistory.ReviewBuffer)
            if (line.contains(text)) return true;
        return false;
    }
};

// The KAM in an HF mode with XMITECHO ON, as far as a CQ needs it: from Ctrl-C T on, each
// character it is given goes on the air one every perCharMs, and comes back as it goes; Ctrl-C E
// ends the over, and the answer, when there is one, comes answerAfterMs after the last
// character has gone, at the same pace.
struct EchoingKam {
    SimPeer* peer = nullptr;
    int64_t perCharMs = 166;
    std::string answer;
    int64_t answerAfterMs = 2000;
    std::size_t seen = 0;
    bool transmitting = false, directive = false;
    int64_t onAir = 0;  // when the last character has gone out

    void Attach(Rig& rig) {
        peer = &rig.Peer();
        rig.Host.Clock.Sources.push_back(&Watch);
        rig.Host.Clock.SourceArgs.push_back(this);
    }
    void Restart() {
        peer->ClearReceived();
        seen = 0;
        transmitting = directive = false;
    }
    static int64_t Watch(void* self) {
        auto* kam = static_cast<EchoingKam*>(self);
        auto& received = kam->peer->Received;
        for (; kam->seen < received.size(); ++kam->seen) {
            const SimPeer::Sent& s = received[kam->seen];
            if (kam->directive) {
                kam->directive = false;
                if (s.Byte == 'T') kam->transmitting = true;
                if (s.Byte == 'E' && kam->transmitting) {
                    kam->transmitting = false;
                    int64_t at = kam->onAir + Ms(kam->answerAfterMs);
                    for (char c : kam->answer)
                        kam->peer->SendAt(at += Ms(kam->perCharMs), std::string(1, c));
                }
            } else if (s.Byte == 0x03) {
                kam->directive = true;
            } else if (kam->transmitting) {
                kam->onAir = std::max(kam->onAir, s.Micros) + Ms(kam->perCharMs);
                kam->peer->SendAt(kam->onAir,
                                  std::string(1, static_cast<char>(std::toupper(s.Byte))));
            }
        }
        return INT64_MAX;
    }
};

// Written in the notation of Visible, as OwnBytes returns it, with <CR> and <LF> spelled out.
const std::string Rtty3 =
    " <CR><LF>RYRYRYRYRYRYRYRYRYRYRYRY<CR>"
    " CQ  CQ  CQ  DE M0ME M0ME M0ME<CR><LF>"
    " CQ  CQ  CQ  DE M0ME M0ME M0ME<CR><LF>"
    " CQ  CQ  CQ  DE M0ME M0ME M0ME K K K <CR><LF>";

}  // namespace

TEST_F(Cq, TheCqTextsOfEachMode) {
    struct Case {
        const char* mode;
        int repeat;
        bool dx;
        std::string sent;
    };
    const std::string rttyFirst = " <CR><LF>RYRYRYRYRYRYRYRYRYRYRYRY<CR>";
    const std::string rttyLine = " CQ  CQ  CQ  DE M0ME M0ME M0ME<CR><LF>";
    const std::string rttyLast = " CQ  CQ  CQ  DE M0ME M0ME M0ME K K K <CR><LF>";
    const std::string blanks = "       <CR><LF>";
    const std::string cwLine = rttyLine;
    const std::string cwLast = " CQ  CQ  CQ  DE M0ME M0ME M0ME K ";
    const std::string arqLine = " CQ  CQ  CQ  CQ  DE M0ME (MMME) M0ME (MMME)<CR><LF>";
    const std::string arqLast = " CQ  DE M0ME ARQ SELCAL : (MMME)  +?<CR><LF>";
    for (const Case& c : {
             Case{"RTTY", 0, false, rttyFirst + rttyLast},
             {"RTTY", 1, false, rttyFirst + rttyLast},
             {"RTTY", 2, false, rttyFirst + rttyLine + rttyLast},
             {"RTTY", 3, false, Rtty3},
             {"RTTY", 2, true,
              rttyFirst + " CQ DX CQ DX CQ DX DE M0ME M0ME M0ME<CR><LF>" +
                  " CQ DX CQ DX CQ DX DE M0ME M0ME M0ME K K K <CR><LF>"},
             {"ASCII", 2, false, rttyFirst + rttyLine + rttyLast},
             {"AMTOR FEC", 3, false, blanks + rttyLine + rttyLine + rttyLast},
             {"AMTOR FEC", 0, true, blanks + " CQ DX CQ DX CQ DX DE M0ME M0ME M0ME K K K <CR><LF>"},
             {"CW", 0, false, blanks + cwLast},
             {"CW", 1, false, blanks + cwLast},
             {"CW", 3, false, blanks + cwLine + cwLine + cwLast},
             {"CW", 1, true, blanks + " CQ DX CQ DX CQ DX DE M0ME M0ME M0ME K "},
             {"AMTOR ARQ", 0, false, blanks + arqLast},
             {"AMTOR ARQ", 1, false, blanks + arqLast},
             {"AMTOR ARQ", 2, false, blanks + arqLine + arqLast},
             {"AMTOR ARQ", 3, false, blanks + arqLine + arqLine + arqLast},
             {"AMTOR ARQ", 2, true,
              blanks + " CQ DX CQ DX CQ DX CQ DX DE M0ME (MMME) M0ME (MMME)<CR><LF>" +
                  " CQ DX DE M0ME ARQ SELCAL : (MMME)  +?<CR><LF>"},
             {"AM/NAVTEX", 3, false, ""},
             {"VHF Packet", 3, false, ""},
             {"HF Packet", 3, false, ""},
         }) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.repeat) + (c.dx ? " DX" : ""));
        rig.Peer().ClearReceived();
        Tnc.ModeName = ModeNamed(c.mode);
        Station.CqRepeat = static_cast<int16_t>(c.repeat);
        Tnc.DxFlag = c.dx;
        Aids.AutoCqActive = Aids.AutoCqListen = false;
        Aids.AutoCqCount = 0;
        Press(Scan::F6);
        EXPECT_EQ(OwnBytes(), c.sent);
    }
}

// However fast the TNC echoes the CQ, the echo reaches the screen and the history whole, its end
// starts the listen, and the answer is taken: at every speed the speed keys reach.
TEST_F(Cq, TheAutoCqListensAndTakesTheAnswerAtEverySpeed) {
    struct Case {
        const char* mode;
        int rights;  // Right arrows from the start speed (RTTY), or the CW speed in wpm
    };
    std::vector<Case> cases;
    for (int r = 0; r < 9; ++r) cases.push_back({"RTTY", r});
    for (int wpm : {5, 13, 50}) cases.push_back({"CW", wpm});
    EchoingKam kam;
    kam.Attach(rig);
    kam.answer = "\r\nM0ME DE N0ABC N0ABC K\r\n";
    RecordScreens();
    Station.CqRepeat = 2;
    Station.ListenTime = 60;  // the answer at 5 wpm takes 40 s
    for (const Case& c : cases) {
        Tnc.TncMode = Tnc.ModeName = ModeNamed(c.mode);
        Tnc.RttySpeedStep = 1;
        Tnc.RttySpeed = "45  ";
        Tnc.CwWpm = static_cast<int16_t>(c.rights);
        for (int r = 0; c.mode == std::string_view("RTTY") && r < c.rights; ++r)
            Press(Scan::Right, 200);
        // RTTY sends 7.5 bits a character, CW five characters a word.
        int speed = std::atoi(std::string(Tnc.RttySpeed.str()).c_str());
        kam.perCharMs = c.mode == std::string_view("RTTY") ? 7500 / speed : 12000 / c.rights;
        SCOPED_TRACE(testing::Message() << c.mode << " at " << kam.perCharMs << " ms a character");
        kam.Restart();
        screens.clear();
        Aids.TheirCall = "Q1XY";
        Aids.AutoCqCount = 0;
        int beeps = Beeps();
        Press(Scan::F6, 10);
        ASSERT_TRUE(rig.RunUntil([] { return !Aids.AutoCqListen; }, 600000)) << CallField();
        EXPECT_TRUE(Showed(57, 23, " LISTENING 60 "));
        EXPECT_TRUE(rig.ScreenShows(" CQ  CQ  CQ  DE M0ME M0ME M0ME K "));
        if (c.mode == std::string_view("RTTY")) {
            EXPECT_TRUE(HistoryHolds("RYRYRYRYRYRYRYRYRYRYRYRY\r"));
            EXPECT_TRUE(HistoryHolds(" CQ  CQ  CQ  DE M0ME M0ME M0ME\r"));
        }
        EXPECT_EQ(Aids.TheirCall.str(), "N0ABC");
        EXPECT_EQ(CallField(), "N0ABC          ");
        EXPECT_EQ(Beeps(), beeps + 1);
        rig.RunUntilQuiet();
    }
}

TEST_F(Cq, F6CountsTheCallsOfACycleExceptInAmtorArqAndThePacketModes) {
    struct Case {
        const char* mode;
        bool active, listen;
        const char* field;  // after the second F6
        int beeps;
    };
    for (Case c : {
             Case{"RTTY", true, true, "AUTO CQ: #2    ", 0},
             {"CW", true, true, "AUTO CQ: #2    ", 0},
             {"ASCII", true, false, "AUTO CQ: #2    ", 0},
             {"AMTOR FEC", true, false, "AUTO CQ: #2    ", 0},
             {"AMTOR ARQ", false, false, "               ", 0},
             {"VHF Packet", false, false, "               ", 0},
             {"AM/NAVTEX", false, false, "               ", 2},  // a receiver: only a beep
         }) {
        SCOPED_TRACE(c.mode);
        Tnc.ModeName = ModeNamed(c.mode);
        Aids.AutoCqActive = Aids.AutoCqListen = false;
        Aids.AutoCqCount = 0;
        ShowCallField("");
        int beeps = Beeps();
        Station.CqRepeat = 1;
        Press(Scan::F6);
        Press(Scan::F6);
        EXPECT_EQ(Aids.AutoCqActive, c.active);
        EXPECT_EQ(Aids.AutoCqListen, c.listen);
        EXPECT_EQ(Aids.AutoCqCount, c.active ? 2 : 0);
        EXPECT_EQ(CallField(), c.field);
        EXPECT_EQ(Beeps() - beeps, c.beeps);
    }
}

TEST_F(Cq, TheAutoCqCycleListensAfterTheEchoAndTakesTheAnswer) {
    Tnc.ModeName = Mode::Rtty;
    Station.CqRepeat = 3;
    RecordScreens();
    Press(Scan::F6, 100);
    EXPECT_EQ(OwnBytes(), Rtty3);
    EXPECT_EQ(CallField(), "AUTO CQ: #1    ");
    std::string echo = EchoSent();
    // The answer comes after the echo has ended.
    int64_t echoEnds = 500 + 166 * static_cast<int64_t>(echo.size());
    ArrivesAtRate("\r\nM0ME DE N0ABC N0ABC K\r\n", echoEnds + 2000, 166);
    int64_t start = rig.Now();
    ASSERT_TRUE(rig.RunUntil([] { return !Aids.AutoCqListen; }, 60000));
    // The listen began when the echo showed the own call and " K ".
    EXPECT_TRUE(Showed(57, 23, " LISTENING 20 "));
    EXPECT_TRUE(Showed(57, 23, " LISTENING 15 "));  // an answer about 5.7 s in
    EXPECT_FALSE(Showed(57, 23, " LISTENING 13 "));
    EXPECT_EQ(Aids.TheirCall.str(), "N0ABC");
    EXPECT_EQ(Aids.TheirSelcal.str(), "NABC");
    EXPECT_EQ(CallField(), "N0ABC          ");
    EXPECT_EQ(Aids.AutoCqCount, 0);
    EXPECT_FALSE(Aids.AutoCqActive);  // the answer ends the cycle
    EXPECT_EQ(Beeps(), 1);
    EXPECT_GT(rig.Now() - start, Ms(echoEnds + 2000));
    rig.RunUntilQuiet();
    EXPECT_TRUE(rig.Sent().empty());  // no further CQ
}

TEST_F(Cq, ATimeOutSendsTheNextCqAndAKeyEndsTheCycle) {
    Tnc.ModeName = Mode::Cw;
    Station.CqRepeat = 1;
    Press(Scan::F6, 100);
    EchoSent();
    // The listen starts at the echo of " K ", lasts 21 seconds and the next CQ follows.
    ASSERT_TRUE(rig.RunUntil([this] { return !rig.Sent().empty(); }, 60000));
    rig.RunFor(100);
    EXPECT_EQ(OwnBytes(), "       <CR><LF> CQ  CQ  CQ  DE M0ME M0ME M0ME K ");
    EXPECT_EQ(CallField(), "AUTO CQ: #2    ");
    EXPECT_EQ(Aids.AutoCqCount, 2);
    EXPECT_TRUE(Aids.AutoCqListen);
    EXPECT_EQ(Beeps(), 1);
    // The line that ended the first CQ no longer starts a listen.
    EXPECT_FALSE(RxHistory.ReviewBuffer[RxHistory.ReviewLine].contains("M0ME K "));
    EchoSent();
    rig.Type("a", 15000);
    ASSERT_TRUE(rig.RunUntil([] { return !Aids.AutoCqListen; }, 60000));
    rig.RunFor(100);
    EXPECT_FALSE(Aids.AutoCqActive);
    EXPECT_EQ(Aids.AutoCqCount, 0);
    EXPECT_EQ(CallField(), std::string(15, ' '));
    EXPECT_EQ(Visible(rig.Sent()), "a");  // the key went on to the TNC, and no third CQ
    rig.RunFor(30000);
    EXPECT_EQ(Visible(rig.Sent()), "a");
}

TEST_F(Cq, ACountThatStartsAgainLeavesNoDigitOfTheLastOne) {
    Tnc.ModeName = Mode::Ascii;
    Station.CqRepeat = 1;
    Aids.AutoCqActive = true;
    Aids.AutoCqCount = 11;
    Press(Scan::F6);
    EXPECT_EQ(CallField(), "AUTO CQ: #12   ");
    Aids.AutoCqCount = 0;  // as the receive action leaves it
    Press(Scan::F6);
    EXPECT_EQ(CallField(), "AUTO CQ: #1    ");
}

TEST_F(Cq, SendCallsAndSendOverByMode) {
    struct Case {
        const char* mode;
        const char* calls;  // F4
        const char* over;   // End
    };
    for (Case c : {
             Case{"RTTY", " Q1XY DE M0ME ", " Q1XY DE M0ME K<CR>"},
             {"ASCII", " Q1XY DE M0ME ", " Q1XY DE M0ME K<CR>"},
             {"CW", " Q1XY DE M0ME ", " Q1XY DE M0ME K<CR>"},
             {"AMTOR ARQ", " Q1XY DE M0ME ", "+?"},
             {"AMTOR FEC", "", ""},
             {"AM/NAVTEX", "", ""},
             {"VHF Packet", "", " DE M0ME>><CR>"},
             {"HF Packet", "", " DE M0ME>><CR>"},
         }) {
        SCOPED_TRACE(c.mode);
        Tnc.ModeName = ModeNamed(c.mode);
        rig.Peer().ClearReceived();
        Press(Scan::F4);
        EXPECT_EQ(OwnBytes(), c.calls);
        rig.Peer().ClearReceived();
        Press(Scan::End);
        EXPECT_EQ(OwnBytes(), c.over);
    }
}

TEST_F(Cq, ThePacketOverIsEchoedLikeATypedLine) {
    Tnc.ModeName = Mode::VhfPacket;
    int row = Windows.TxCursorY;
    Press(Scan::End);
    EXPECT_EQ(rig.Text(1, row, 10), " DE M0ME>>");
    EXPECT_EQ(Windows.TxCursorY, row + 1);
    EXPECT_EQ(Windows.TxCursorX, 1);
}
