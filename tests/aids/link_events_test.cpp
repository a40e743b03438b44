// Link events: the first call in each mode, the wait for a reply and the listen for an answer.
#include "aids/link_events.h"
#include "files/reply_wait.h"

#include <vector>

#include "aids/aid_state.h"
#include "aids/calls.h"
#include "aids/listen_timer.h"
#include "aids_rig.h"
#include "base/history.h"
#include "base/station.h"
#include "base/window_state.h"
#include "files/file_state.h"
#include "tnc/tnc_state.h"

namespace {

struct LinkEvents : AidsTest {
    // Runs the wait for a reply at once, as the first call and the scripts do: how it ended,
    // and after how many ms.
    struct Waited {
        WaitEnd end;
        int64_t ms;
    };
    Waited Wait(std::string_view target) {
        int64_t start = rig.Now();
        WaitEnd end = WaitForText(target);
        return {end, (rig.Now() - start) / 1000};
    }
    std::string HistoryLine(int offset = 0) const {
        return std::string(RxHistory.ReviewBuffer[RxHistory.ReviewLine + offset].str());
    }
};

}  // namespace

TEST_F(LinkEvents, MakeFirstCallSendsTheCallOfTheMode) {
    struct Case {
        const char* mode;
        const char* selcal;
        const char* sent;
    };
    for (Case c : {
             Case{"RTTY", "", " Q1XY Q1XY  Q1XY Q1XY DE M0ME M0ME M0ME K K K "},
             {"CW", "", " Q1XY  Q1XY Q1XY DE M0ME M0ME M0ME K "},
             {"AMTOR ARQ", "QQXY", "<03>XAMTOR QQXY<CR>"},
             {"AMTOR ARQ", "", "<03>XAMTOR <CR>"},
             {"AMTOR FEC", "QQXY", ""},
             {"ASCII", "QQXY", ""},
             {"AM/NAVTEX", "QQXY", ""},
         }) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.selcal);
        rig.Peer().ClearReceived();
        Tnc.ModeName = ModeNamed(c.mode);
        Aids.TheirCall = "Q1XY";
        Aids.TheirSelcal = c.selcal;
        Press(Scan::AltF4);
        EXPECT_EQ(OwnBytes(), c.sent);
        EXPECT_EQ(Aids.TheirCall.str(), "Q1XY");
    }
}

TEST_F(LinkEvents, MakeFirstCallInPacketConnectsAndWaitsForTheConfirmation) {
    for (const char* mode : {"VHF Packet", "HF Packet"}) {
        SCOPED_TRACE(mode);
        rig.Peer().ClearReceived();
        rig.Peer().Replies.clear();
        Tnc.ModeName = ModeNamed(mode);
        Aids.TheirCall = "N0BBS VIA N0NOD-7";
        Files.AutoCapture = false;  // the confirmed connect would start the capture again
        Files.AutoCaptureActive = true;
        int txRow = Windows.TxCursorY;
        rig.Peer().AnswerWith("C N0BBS VIA N0NOD-7\r", "\r\n*** CONNECTED to N0BBS VIA N0NOD-7\r\n",
                              Ms(1500), false);
        rig.Extended(Scan::AltF4);
        // Only a wait that found its target ends on the line that holds it, still the current
        // history line: the main loop would have gone on to the next line at its end.
        ASSERT_TRUE(rig.RunUntil(
            [&] {
                return !rig.Sent().empty() &&
                       HistoryLine() == " \n*** CONNECTED to N0BBS VIA N0NOD-7\r";
            },
            5000));
        EXPECT_EQ(Visible(rig.Sent()), "C N0BBS VIA N0NOD-7<CR>");
        EXPECT_EQ(rig.Text(1, txRow, 20), "C N0BBS VIA N0NOD-7 ");
        EXPECT_TRUE(rig.ScreenShows("*** CONNECTED to N0BBS VIA N0NOD-7"));
        EXPECT_EQ(HistoryLine(), " \n*** CONNECTED to N0BBS VIA N0NOD-7\r")
            << Visible(HistoryLine());
        EXPECT_FALSE(Files.AutoCaptureActive);
    }
}

TEST_F(LinkEvents, AnUnconfirmedConnectWaitsForAKeyWhichTheMainLoopThenGets) {
    Tnc.ModeName = Mode::VhfPacket;
    Aids.TheirCall = "N0GON";
    rig.Peer().AnswerWith("C N0GON\r",
                          "\r\n*** RETRY COUNT EXCEEDED\r\n*** DISCONNECTED\r\ncmd:", Ms(2000));
    rig.Extended(Scan::AltF4);
    rig.Type("a", 30000);
    rig.RunFor(29000);
    EXPECT_TRUE(rig.ScreenShows("*** DISCONNECTED"));
    EXPECT_EQ(Visible(rig.Sent()), "C N0GON<CR>");  // still waiting
    rig.RunFor(2000);
    // A confirmed connect would have started the capture, which is on.
    ASSERT_TRUE(Files.AutoCapture);
    EXPECT_FALSE(Files.AutoCaptureActive);
    EXPECT_EQ(Visible(rig.Sent()), "C N0GON<CR>a");  // the key went on to the TNC
}

TEST_F(LinkEvents, WaitForTextEndsByItsRules) {
    struct Case {
        const char* name;
        const char* received;
        const char* target;
        bool script, mailForMe;
        WaitEnd end;
        const char* endsAt;  // the wait returns at the last character of this; nullptr: the key
    };
    const int64_t key = 5000;
    for (Case c : {
             Case{"lower-case target", "*** CONNECTED to N0BBS\r\n", "*** connected", false, false,
                  WaitEnd::Found, "N0BBS\r"},
             {"upper-case target", "*** connected to n0bbs\r\n", "*** CONNECTED", false, false,
              WaitEnd::Key, nullptr},
             {"Busy blank in a script", "NODE:N0NOD-7} Busy from N0BSY\r\n", "Connected", true,
              false, WaitEnd::Failed, "Busy "},
             {"Busy line end in a script", "N0BSY Busy\r\n", "Connected", true, false, WaitEnd::Key,
              nullptr},
             {"Failure in a script", "NODE:N0NOD-7} Failure with N0GON\r\n", "Connected", true,
              false, WaitEnd::Failed, "Failure"},
             {"disconnect outside a script", "*** DISCONNECTED\r\n", "*** CONNECTED", false, false,
              WaitEnd::Key, nullptr},
             {"disconnect in a script", "*** DISCONNECTED\r\n", "*** CONNECTED", true, false,
              WaitEnd::Failed, "DISCONNECTED"},
             {"disconnect while mail is picked up", "*** DISCONNECTED\r\n", ">", false, true,
              WaitEnd::Failed, "DISCONNECTED"},
         }) {
        SCOPED_TRACE(c.name);
        Files.ScriptActive = c.script;
        Files.MailForMe = c.mailForMe;
        ArrivesAtRate(c.received, 1000, 10);
        rig.Type("k", key);
        std::string_view received = c.received;
        int64_t expected =
            c.endsAt ? 1000 + 10 * static_cast<int64_t>(received.find(c.endsAt) +
                                                        std::string_view(c.endsAt).size() - 1)
                     : key;
        Waited ended = Wait(c.target);
        EXPECT_GE(ended.ms, expected);
        EXPECT_LT(ended.ms, expected + 10);
        EXPECT_EQ(ended.end, c.end);
        EXPECT_FALSE(Files.ScriptActive);
        EXPECT_FALSE(Files.MailForMe);
        rig.RunFor(key + 100);  // what is left, and the key, to the main loop
    }
}

TEST_F(LinkEvents, WaitForTextEndsOnlyWhenTheLineWithTheTargetIsComplete) {
    ArrivesAtRate("cmd:*** CONNECTED to N0BBS", 100, 10);
    rig.Peer().SendAt(rig.Now() + Ms(3000), "\r\n[N0BBS bulletin board]\r\n");
    RxHistory.ReviewBuffer[RxHistory.ReviewLine] = " earlier text";
    int line = RxHistory.ReviewLine;
    Waited ended = Wait("*** CONNECTED");
    EXPECT_EQ(ended.ms, 3000);
    EXPECT_EQ(ended.end, WaitEnd::Found);
    EXPECT_EQ(RxHistory.ReviewBuffer[line].str(), " earlier text\r");  // ended by the wait itself
    EXPECT_EQ(RxHistory.ReviewLine, line + 1);
    EXPECT_EQ(HistoryLine(), " cmd:*** CONNECTED to N0BBS\r");
    rig.RunUntilQuiet();
    // The main loop appends behind the line that held the target.
    EXPECT_EQ(RxHistory.ReviewBuffer[line + 1].str(),
              " cmd:*** CONNECTED to N0BBS\r\n[N0BBS bulletin board]\r");
}

TEST_F(LinkEvents, AKeyEndsTheWaitAndIsSwallowedOnlyWhileTextKeepsArriving) {
    // Nothing arriving: the key stays for the main loop.
    rig.Type("a", 1000);
    Waited untouched = Wait("*** CONNECTED");
    EXPECT_EQ(untouched.ms, 1000);
    EXPECT_EQ(untouched.end, WaitEnd::Key);
    EXPECT_TRUE(rig.Keys().KeyPressed());
    rig.RunFor(100);
    EXPECT_EQ(Visible(rig.Sent()), "a");
    // Text arriving: the key is read and thrown away; an extended key with its scan code.
    Files.ScriptActive = true;
    ArrivesAtRate("NODE:N0NOD-7} Welcome\r\nmore text all the time\r\n", 100, 20);
    rig.Extended(Scan::F1, 500);
    Waited ended = Wait("*** CONNECTED");
    EXPECT_EQ(ended.ms, 500);
    EXPECT_EQ(ended.end, WaitEnd::Key);
    EXPECT_FALSE(Files.ScriptActive);
    EXPECT_FALSE(rig.Keys().KeyPressed());
    rig.RunUntilQuiet();
    EXPECT_EQ(Visible(rig.Sent()), "a");
}

TEST_F(LinkEvents, AFormFeedDuringTheWaitIsShownAsACharacter) {
    rig.Peer().SendAt(rig.Now() + Ms(100),
                      "before\r\n\x0C"
                      "after\r\n*** CONNECTED\r");
    const int row = 5;
    SetCursor(1, row);
    EXPECT_EQ(Wait("*** CONNECTED").end, WaitEnd::Found);
    EXPECT_EQ(rig.Text(1, row, 6), "before");
    EXPECT_EQ(rig.At(1, row + 1).Char, 0x0C);
    EXPECT_EQ(rig.Text(2, row + 1, 5), "after");
    EXPECT_EQ(RxHistory.ReviewBuffer[RxHistory.ReviewLine - 1].str(),
              " \n\x0C"
              "after\r");
    EXPECT_TRUE(rig.ScreenShows("NO CARRIER (COM1)"));  // the window was not cleared
}

namespace {

struct Listening : AidsTest {
    void SetUp() override {
        AidsTest::SetUp();
        Tnc.ModeName = Mode::Rtty;
        Station.ListenTime = 20;
        Aids.AutoCqActive = true;
        Aids.AutoCqListen = true;
        Aids.AutoCqCount = 3;
    }
    // Listens at once, as the end of the own CQ makes the main loop do; the ms until it ended
    // (its closing beep began).
    int64_t ListenNow() {
        int64_t start = rig.Now();
        Listen();
        const auto& tones = rig.Host.Speaker.Tones;
        EXPECT_GE(tones.size(), 3u);
        return tones.size() < 3 ? -1 : (tones[tones.size() - 3].Micros - start) / 1000;
    }
};

}  // namespace

TEST_F(Listening, CountsDownFromListenTimeAndGivesUpASecondAfterZero) {
    RecordScreens();
    int64_t took = ListenNow();
    EXPECT_GE(took, 21000);
    EXPECT_LT(took, 21100);
    EXPECT_TRUE(Showed(57, 23, " LISTENING 20 "));
    for (int n = 20; n >= 0; --n) {
        SCOPED_TRACE(n);
        std::string shown = std::to_string(n) + " ";
        EXPECT_TRUE(Showed(57, 23, " LISTENING " + shown + std::string(4 - shown.size(), ' ')));
    }
    EXPECT_FALSE(Showed(68, 23, "-"));
    EXPECT_EQ(CallField(), std::string(15, ' '));
    EXPECT_EQ(Beeps(), 1);
    // Still armed: the next CQ follows.
    EXPECT_TRUE(Aids.AutoCqListen);
    EXPECT_TRUE(Aids.AutoCqActive);
    EXPECT_EQ(Aids.AutoCqCount, 3);
}

TEST_F(Listening, ATickCountThatRestartsAtMidnightStillEndsTheListenOnTime) {
    // The PC's timer ticks about 18.2 times a second: 364 ticks are 20 s. Across the restart, 100
    // ticks before midnight and 264 after make the same 364, and 383 ticks make 21 s with the
    // fraction dropped.
    EXPECT_EQ(ElapsedSeconds(1000, 1364), 20);
    EXPECT_EQ(ElapsedSeconds(TicksPerDay - 100, 264), 20);  // 364 ticks across the restart
    EXPECT_EQ(ElapsedSeconds(TicksPerDay - 100, 283), 21);
    EXPECT_EQ(ElapsedSeconds(TicksPerDay - 1, TicksPerDay - 1), 0);
    // Midnight comes about 10 s into the listen, so the tick count restarts halfway through it.
    rig.Host.Clock.Start = LocalTime{1995, 3, 15, 3, 23, 59, 50};
    int64_t took = ListenNow();
    EXPECT_GE(took, 21000);
    EXPECT_LT(took, 21100);
}

TEST_F(Listening, AnAnswerGivesTheCallersCallOnceItIsComplete) {
    struct Case {
        const char* answer;
        const char* call;
        const char* completeAt;  // the answer is taken at the last character of this
    };
    for (Case c : {
             Case{"M0ME DE N0ABC N0ABC K ", "N0ABC", "N0ABC "},
             {"\r\nM0ME M0ME DE    N0ABC K", "N0ABC", "N0ABC "},
             {"M0ME DE N0ABC\r\n", "N0ABC", "\r"},
             {"M0ME DE N0ABC/P-1 K ", "N0ABC/P-1", "P-1 "},
             {"M0ME DE N0\x03XBAD\r\n", "N0", "\r"},  // a control character cuts the call
             {"M0ME DE N0\x1B[2JBAD K", "N0", "D "},
             {"M0ME DE ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOP", "P"},  // 16 characters
             {"QST DE N0BUL\r\nM0ME DE N0ABC K ", "N0ABC", "N0ABC "},
             {"M0ME  DE N0ABC K ", "N0ABC", "N0ABC "},
             {"N0ABC DE M0ME K\r\nM0ME DE N0ABC K ", "N0ABC", "M0ME DE N0ABC "},
         }) {
        SCOPED_TRACE(Visible(c.answer));
        Aids.AutoCqListen = true;
        Aids.AutoCqCount = 3;
        Aids.TheirCall = "";
        int beeps = Beeps();
        std::string_view answer = c.answer;
        ArrivesAtRate(answer, 1000, 100);
        int64_t expected =
            1000 + 100 * static_cast<int64_t>(answer.find(c.completeAt) +
                                              std::string_view(c.completeAt).size() - 1);
        int64_t took = ListenNow();
        EXPECT_GE(took, expected);
        EXPECT_LT(took, expected + 100);
        EXPECT_EQ(Aids.TheirCall.str(), c.call);
        // The field's 14 columns, and the blank before the transmit state.
        EXPECT_EQ(CallField(), (std::string(c.call) + std::string(15, ' ')).substr(0, 14) + " ");
        EXPECT_FALSE(Aids.AutoCqListen);
        EXPECT_FALSE(Aids.AutoCqActive);  // the answer ends the cycle
        EXPECT_EQ(Aids.AutoCqCount, 0);
        EXPECT_EQ(Beeps(), beeps + 1);
        Aids.AutoCqActive = true;
        rig.RunUntilQuiet();
    }
    Aids.TheirCall = "N0ABC";
    DeriveSelcal();
    EXPECT_EQ(Aids.TheirSelcal.str(), "NABC");
}

TEST_F(Listening, TheSelcalOfTheCallerIsDerived) {
    ArrivesAtRate("M0ME DE Q1XY K", 100, 10);
    ListenNow();
    EXPECT_EQ(Aids.TheirCall.str(), "Q1XY");
    EXPECT_EQ(Aids.TheirSelcal.str(), "QQXY");
}

// An answer is the own call, as a whole call and in its own letters, then " DE ", then the
// caller's call: the two texts anywhere in what was heard are not.
TEST_F(Listening, OnlyTheOwnCallFollowedByDeMakesAnAnswer) {
    struct Case {
        const char* myCall;
        const char* heard;
    };
    for (Case c : {
             Case{"M0ME", "CQ CQ DE N0ABC N0ABC K\r\n"},
             {"M0ME", "m0me DE N0ABC K\r\n"},
             {"M0ME", "M0ME de N0ABC K\r\n"},
             {"M0ME", "M0ME N0ABC K\r\n"},
             {"M0ME", "N0ABC DE M0ME K\r\n"},
             {"M0ME", "DE N0ABC M0ME K\r\n"},
             {"M0ME", "GM0ME DE N0ABC K\r\n"},
             {"M0ME", "M0ME/P DE N0ABC K\r\n"},
             {"N0CALL", "n0call DE N0LOW K\r\nQST DE N0BUL TEST\r\nN0CALL XXXX\r\n"},
         }) {
        SCOPED_TRACE(c.heard);
        Station.MyCall = c.myCall;
        Aids.TheirCall = "Q1XY";
        ArrivesAtRate(c.heard, 1000, 100);
        EXPECT_GE(ListenNow(), 21000);
        EXPECT_TRUE(Aids.AutoCqListen);
        EXPECT_TRUE(Aids.AutoCqActive);
        EXPECT_EQ(Aids.TheirCall.str(), "Q1XY");
        EXPECT_TRUE(rig.ScreenShows(std::string_view(c.heard).substr(0, 10)));
    }
}

// After an answer the keys that send calls name the caller, whatever comes between: the
// delay receive of an over no longer blanks the call.
TEST_F(Listening, TheCallersCallStaysForTheReply) {
    struct Case {
        const char* name;
        std::vector<uint8_t> keys;
    };
    for (const Case& c : {
             Case{"End, then F4", {Scan::End, Scan::F4}},
             Case{"F9, then F4", {Scan::F9, Scan::F4}},
             Case{"Alt-F4, then End, then F4", {Scan::AltF4, Scan::End, Scan::F4}},
             Case{"F10, F9, then F4", {Scan::F10, Scan::F9, Scan::F4}},
         }) {
        SCOPED_TRACE(c.name);
        Aids.AutoCqListen = Aids.AutoCqActive = true;
        Aids.TheirCall = " ";
        ArrivesAtRate("M0ME DE N0ABC K ", 100, 10);
        ListenNow();
        ASSERT_EQ(Aids.TheirCall.str(), "N0ABC");
        for (uint8_t key : c.keys) {
            rig.Peer().ClearReceived();
            Press(key);
            EXPECT_EQ(Aids.TheirCall.str(), "N0ABC");
            EXPECT_EQ(CallField(), "N0ABC          ");
        }
        EXPECT_EQ(OwnBytes(), " N0ABC DE M0ME ");  // what the last F4 sent
    }
}

TEST_F(Listening, TheListenTextKeepsTheLast102CharactersAfter201) {
    // The own call among characters 1 to 99 is gone by the time " DE " comes; from 100 it stays.
    for (int at : {96, 97, 100, 150}) {
        SCOPED_TRACE(at);
        Aids.AutoCqListen = true;
        std::string heard(static_cast<std::size_t>(at - 2), 'x');
        heard += " M0ME";
        heard += std::string(201 - heard.size(), ' ');
        heard += "DE N0ABC K ";
        ArrivesAtRate(heard, 100, 5);
        ListenNow();
        EXPECT_EQ(Aids.AutoCqListen, at < 100);
        EXPECT_EQ(Aids.TheirCall.str(), at < 100 ? "" : "N0ABC");
        Aids.TheirCall = "";
        rig.RunUntilQuiet();
    }
}

TEST_F(Listening, AKeyEndsTheCycleAndReachesTheMainLoop) {
    ArrivesAtRate("some noise on the band ", 100, 200);
    rig.Type("a", 3000);
    int64_t took = ListenNow();
    EXPECT_GE(took, 3000);
    EXPECT_LT(took, 3100);
    EXPECT_EQ(CallField(), std::string(15, ' '));
    EXPECT_EQ(Beeps(), 1);
    EXPECT_FALSE(Aids.AutoCqListen);
    EXPECT_FALSE(Aids.AutoCqActive);
    EXPECT_EQ(Aids.AutoCqCount, 0);
    EXPECT_TRUE(rig.Keys().KeyPressed());
    rig.RunFor(100);
    EXPECT_EQ(Visible(rig.Sent()), "a");
}

TEST_F(Listening, WhatIsHeardIsShownButKeptOutOfTheHistory) {
    std::string before(RxHistory.ReviewBuffer[RxHistory.ReviewLine].str());
    ArrivesAtRate("QRZ? DE N0ABC\r\n", 100, 10);
    ListenNow();
    EXPECT_TRUE(rig.ScreenShows("QRZ? DE N0ABC"));
    EXPECT_EQ(RxHistory.ReviewBuffer[RxHistory.ReviewLine].str(), before);
}
