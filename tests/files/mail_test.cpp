// Mail capture: the key, the header and notice tests, the numbered mail files, a failed
// pick-up's file and the program arming itself again.
#include <gtest/gtest.h>

#include <cstring>

#include "aids/aid_state.h"
#include "base/history.h"
#include "base/screen_layout.h"
#include "base/station.h"
#include "base/status_view.h"
#include "base/window_state.h"
#include "core/screen_frame.h"
#include "files/file_state.h"
#include "files/mail.h"
#include "rig/rig.h"
#include "rig/temp_dir.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "tnc/tnc_state.h"

namespace {

using Scan::CtrlF4;
// Stops before the seconds, which may vary, so the tests compare this much and check the final
// "\r" separately.
constexpr const char* Closed = "\rMESSAGE CAPTURE CLOSED Wednesday March 15, 1995 9:05:";

// Starts the loop on a drawn screen in each test and forgets the start-up traffic, so an empty
// rig.Sent() means that the test caused no sending.
struct Mail : ::testing::Test {
    TempDir dir;
    Rig rig{1};
    void SetUp() override {
        ClearScreen();
        DrawScreenFrame();
        Station.MyCall = "N0CALL";
        rig.StartLoop();
        rig.RunFor(50);
        rig.Peer().ClearReceived();
    }
    void TearDown() override { CloseMailFile(); }
    // Sets the state directly and not by Ctrl-F4. Both flags are needed: with either one off,
    // received lines are not examined.
    void Arm() {
        Tnc.BeaconFilter = true;
        Files.MailCapture = true;
    }
    // The ASSERT leaves only this helper when it fails; the calling test goes on.
    void Receive(std::string_view text) {
        rig.Peer().SendAt(rig.Now(), text);
        ASSERT_TRUE(rig.RunUntilQuiet());
    }
    // A connect that the TNC gives up on, so that the pick-up ends however its waits read.
    void ConnectFails(std::string_view call) {
        rig.Peer().AnswerWith("C " + std::string(call) + "\r",
                              "*** RETRY COUNT EXCEEDED\r\n*** DISCONNECTED\r\ncmd:", Ms(500),
                              false);
    }
};

}  // namespace

TEST_F(Mail, CtrlF4ArmsOnlyWithTheBeaconFilterInAPacketMode) {
    struct Case {
        const char* mode;
        bool beaconFilter;
        bool armed;
        const char* field;
    };
    // Without the beacon filter the key still redraws the field, now with the message file name
    // padded to 17 characters. In RTTY it does not touch the field, so the filler stays.
    for (Case c : {Case{"VHF Packet", true, true, "[MAIL CAPTURE ON]"},
                   {"HF Packet", true, true, "[MAIL CAPTURE ON]"},
                   {"VHF Packet", false, false, "Msg: CQ.MSG      "},
                   {"RTTY", true, false, "xxxxxxxxxxxxxxxxx"}}) {
        SCOPED_TRACE(std::string(c.mode) + (c.beaconFilter ? " [CQ/BE]" : " [Every]"));
        Tnc.ModeName = ModeNamed(c.mode);
        Tnc.BeaconFilter = c.beaconFilter;
        Files.MailCapture = false;
        Aids.MsgFileName = "CQ.MSG";
        // Filler that no drawing of the field produces, so a field left alone can be told from one
        // drawn again.
        WriteAt(63, 1, Windows.WindowFore, Windows.WindowBack, "xxxxxxxxxxxxxxxxx");
        rig.Extended(CtrlF4);
        rig.RunFor(100);
        EXPECT_EQ(Files.MailCapture, c.armed);
        EXPECT_EQ(rig.Text(63, 1, 17), c.field);
    }
    rig.Extended(CtrlF4);  // the RTTY case is still on: a packet mode disarms again
    Tnc.ModeName = Mode::VhfPacket;
    Files.MailCapture = true;
    // The key is acted on only when the loop runs here, so it finds the mode and the flag set
    // after it was pressed. With capture on, it switches it off.
    rig.RunFor(100);
    EXPECT_FALSE(Files.MailCapture);
    EXPECT_EQ(rig.Sent(), "");
}

TEST_F(Mail, CounterFileGivesTheNextNumber) {
    struct Case {
        const char* counter;   // nullptr: no MESSAGE.SYS
        const char* existing;  // a mail file already there, or nullptr
        const char* file;
        const char* after;
    };
    // The file takes the counter plus one, with at least three digits: 41 gives 042, and 999 gives
    // 1000. Leading blanks are skipped and only the first number counts; text without a number
    // counts as 0. A number whose file exists is passed over: with 4 in the counter and
    // MESSAGE.005 there, 006 is used and 6 is stored.
    for (Case c : {Case{nullptr, nullptr, "MESSAGE.001", "1"},
                   {"1", nullptr, "MESSAGE.002", "2"},
                   {"41", nullptr, "MESSAGE.042", "42"},
                   {"  41\r\n17\r\n", nullptr, "MESSAGE.042", "42"},
                   {"letters", nullptr, "MESSAGE.001", "1"},
                   {"", nullptr, "MESSAGE.001", "1"},
                   {"998", nullptr, "MESSAGE.999", "999"},
                   {"999", nullptr, "MESSAGE.1000", "1000"},
                   {"4", "MESSAGE.005", "MESSAGE.006", "6"},
                   {nullptr, "MESSAGE.001", "MESSAGE.002", "2"}}) {
        SCOPED_TRACE(std::string(c.counter ? c.counter : "(none)") + " " + c.file);
        // A new directory for each case, so that neither the counter nor a mail file of an earlier
        // case changes the number.
        TempDir fresh;
        if (c.counter) fresh.Write("MESSAGE.SYS", c.counter);
        if (c.existing) fresh.Write(c.existing, "kept");
        OpenMailFile();
        EXPECT_TRUE(Files.MailFileOpen);
        CloseMailFile();
        EXPECT_FALSE(Files.MailFileOpen);
        EXPECT_EQ(fresh.Read("MESSAGE.SYS"), c.after);
        EXPECT_EQ(Files.MailNumber, std::stoi(c.after));
        std::string mail = fresh.Read(c.file);
        // The closing mark comes first because opening the file writes nothing into it.
        EXPECT_EQ(mail.substr(0, std::strlen(Closed)), Closed);
        EXPECT_EQ(mail.back(), '\r');
        if (c.existing) {
            EXPECT_EQ(fresh.Read(c.existing), "kept");
        }
    }
}

// A second open must not take another number, or the counter would read 2 and MESSAGE.002 would
// exist.
TEST_F(Mail, OpeningTwiceAndClosingTwiceChangeNothing) {
    OpenMailFile();
    OpenMailFile();
    WriteMailFile('x');
    CloseMailFile();
    CloseMailFile();
    WriteMailFile('y');  // no file open: goes nowhere
    EXPECT_EQ(dir.Read("MESSAGE.SYS"), "1");
    EXPECT_FALSE(dir.Exists("MESSAGE.002"));
    std::string mail = dir.Read("MESSAGE.001");
    // The mark right behind the "x" shows that the second open neither emptied the file nor wrote
    // into it.
    EXPECT_EQ(mail.substr(0, std::strlen(Closed) + 1), std::string("x") + Closed);
}

TEST_F(Mail, HeaderGivesTheStationWithOnlyItsCallSignCharacters) {
    struct Case {
        const char* line;
        const char* call;
        bool seen;
    };
    // The call later goes into the connect line, so only call sign characters may get through. A
    // time stamp and control characters in front are dropped, and "N0BOX;C N0EVIL" is cut at the
    // semicolon. If nothing usable is left, the header does not count as seen.
    for (Case c : {Case{"N0BOX-1>MAIL/V <UI>:\r\n", "N0BOX-1", true},
                   {"01/21/07 10:00:00 N0BOX-1>MAIL/V <UI>:\r\n", "N0BOX-1", true},
                   {"\x07\x1B"
                    "N0BOX;C N0EVIL>MAIL/V\r\n",
                    "N0BOX", true},
                   {"\x1B[2J>MAIL/V\r\n", "", false},
                   {"  12:00 >MAIL/V\r\n", "", false},
                   {"N0BOX-1>MAIL <UI>:\r\n", "", false},  // no "/V": not a mailbox header
                   {"N0BOX-1 MAIL/V\r\n", "", false}}) {
        SCOPED_TRACE(Visible(c.line));
        Arm();
        // A header leaves its call and flag set, so without this reset the cases that expect
        // nothing would find the values of the case before.
        Aids.TheirCall.clear();
        Files.MailStationSeen = false;
        Receive(c.line);
        EXPECT_EQ(Aids.TheirCall.str(), c.call);
        EXPECT_EQ(Files.MailStationSeen, c.seen);
        if (c.seen) {
            // The field is padded to 15 characters: when "N0BOX" follows "N0BOX-1", the old "-1"
            // must be gone from the screen.
            std::string field = (std::string(c.call) + std::string(15, ' ')).substr(0, 15);
            EXPECT_EQ(rig.Text(57, 23, 15), field);
        }
    }
    EXPECT_EQ(rig.Sent(), "");
}

TEST_F(Mail, HeaderBehindTheCommandPromptLosesThePromptInTheHistory) {
    Arm();
    // The text has no line end: the header is recognised within the line, which is still the
    // current one in the history when its prompt is taken out.
    Receive("cmd:N0BOX-1>MAIL/V <UI>:");
    EXPECT_EQ(RxHistory.ReviewBuffer[RxHistory.ReviewLine].str(), "N0BOX-1>MAIL/V <UI>:");
    EXPECT_EQ(Aids.TheirCall.str(), "N0BOX-1");
    EXPECT_TRUE(Files.MailStationSeen);
}

TEST_F(Mail, NoticeForAnotherCallStartsNothing) {
    Arm();
    // Set beforehand, so that the check below shows the notice clearing it and not just leaving it
    // alone.
    Files.MailForMe = true;
    Receive("N0BOX-1>MAIL/V <UI>:\r\nMail for: N0XYZ N0ABC\r\n");
    EXPECT_FALSE(Files.MailForMe);
    EXPECT_TRUE(Files.MailStationSeen);
    EXPECT_EQ(rig.Sent(), "");
    // A number is taken only when a pick-up starts, so there is no counter file yet.
    EXPECT_FALSE(dir.Exists("MESSAGE.SYS"));
}

// The notice names the own call, but the line before it has no "/V", so there is no station to
// connect to.
TEST_F(Mail, NoticeWithoutAHeaderSeenStartsNothing) {
    Arm();
    Receive("N0BOX-1>CQ <UI>:\r\nMail for: N0CALL\r\n");
    EXPECT_EQ(rig.Sent(), "");
    EXPECT_FALSE(Files.MailForMe);
}

TEST_F(Mail, DisarmedOrWithoutTheBeaconFilterNothingIsExamined) {
    for (bool filter : {false, true}) {
        Tnc.BeaconFilter = filter;
        // One condition is missing in each round: first armed without the filter, then the filter
        // without being armed.
        Files.MailCapture = !filter;
        Receive("N0BOX-1>MAIL/V <UI>:Mail for: N0CALL\r\n");
        EXPECT_FALSE(Files.MailStationSeen);
        EXPECT_EQ(rig.Sent(), "");
    }
}

TEST_F(Mail, NoticeStartsThePickUpAtTheLastLetterOfTheOwnCall) {
    Arm();
    ConnectFails("N0BOX-1");
    // The connect line is echoed without the blank; the set-up lines that follow the failure
    // scroll it away, so it is looked for while the pick-up waits.
    bool echoed = false;
    // This refers to the local flag, so it is taken off again at the end of the test, before that
    // flag goes out of scope.
    rig.Host.Screen.Watch = [&] {
        for (int y = 18; y <= 21; ++y) echoed |= rig.Row(y).starts_with("CN0BOX-1 ");
    };
    rig.Peer().SendAt(rig.Now(), " N0BOX-1>MAIL/V:Mail for: N0CALL");
    // The rest of the notice comes 5 s later. A connect before that shows that the program does
    // not wait for the end of the line.
    rig.Peer().SendAt(rig.Now() + Ms(5000), " N0XYZ\r\n");
    rig.RunUntil([&] { return rig.Sent().find("C N0BOX-1\r") != std::string::npos; }, 20000);
    ASSERT_FALSE(rig.Host.Peers[Port::Com1].Received.empty());
    EXPECT_LT(rig.Host.Peers[Port::Com1].Received.front().Micros, Ms(5000));
    EXPECT_NE(rig.Sent().find("\rC N0BOX-1\r"), std::string::npos) << Visible(rig.Sent());
    EXPECT_TRUE(echoed);
    rig.Host.Screen.Watch = nullptr;
}

TEST_F(Mail, FailedConnectLeavesItsFileAndArmsAgain) {
    Arm();
    ConnectFails("N0BOX-1");
    Receive("N0BOX-1>MAIL/V <UI>:\r\nMail for: N0CALL\r\n");
    rig.RunUntilQuiet();
    EXPECT_EQ(dir.Read("MESSAGE.SYS"), "1");
    std::string mail = dir.Read("MESSAGE.001");
    // The file has no "MESSAGE CAPTURE OPEN" mark, which a pick-up that got its connection does
    // write. The failure text is followed directly by the closing mark, and the number is used up
    // all the same.
    std::string failed = "\r\r\nUNABLE TO CAPTURE MAIL FROM: N0BOX-1\r\n\r\r\n";
    EXPECT_EQ(Visible(mail.substr(0, failed.size())), Visible(failed));
    EXPECT_EQ(Visible(mail.substr(failed.size(), std::strlen(Closed))), Visible(Closed));
    EXPECT_EQ(mail.back(), '\r');
    EXPECT_FALSE(Files.MailFileOpen);
    EXPECT_TRUE(Files.MailCapture);
    // The station, its call and the prompt are forgotten, so the next pick-up needs a new header
    // first.
    EXPECT_FALSE(Files.MailStationSeen);
    EXPECT_TRUE(Aids.TheirCall.empty());
    EXPECT_TRUE(Files.MailPrompt.empty());
    // The row-1 field, with MAIL in swapped colours.
    EXPECT_EQ(rig.Text(63, 1, 17), "[MAIL CAPTURE ON]");
    // The background is in the high four bits and the foreground in the low: foreground 7 on
    // background 1 gives 23, and swapped 113.
    uint8_t normal = static_cast<uint8_t>(Windows.WindowBack * 16 + Windows.WindowFore);
    uint8_t swapped = static_cast<uint8_t>(Windows.WindowFore * 16 + Windows.WindowBack);
    // Column 63 holds the opening bracket, so the four letters of MAIL are in columns 64 to 67.
    for (int x = 63; x <= 79; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(rig.At(x, 1).Attr, x >= 64 && x <= 67 ? swapped : normal);
    }
    ShowMsgField();  // the next drawing of the field ends the swapped colours
    EXPECT_EQ(rig.At(64, 1).Attr, normal);
}
