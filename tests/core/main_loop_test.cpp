// The main loop: received text on the screen and in the history, form feeds, carrier reports.
#include <gtest/gtest.h>

#include "base/history.h"
#include "base/window_state.h"
#include "core/main_loop.h"
#include "host/port.h"
#include "rig/rig.h"
#include "screen/window_kit.h"
#include "serial/com_driver.h"
#include "serial/com_port.h"
#include "serial/serial_state.h"

namespace {

struct MainLoop : ::testing::Test {
    Rig rig{2};
    void Receive(std::string_view text, Port port = Port::Com1) {
        rig.Peer(port).SendAt(rig.Now(), text);
        ASSERT_TRUE(rig.RunUntilQuiet());
    }
    std::string History(int line) const { return std::string(RxHistory.ReviewBuffer[line].view()); }
};

}  // namespace

TEST_F(MainLoop, FirstPassReportsTheActivePortsCarrierOnce) {
    rig.StartLoop();
    rig.RunFor(100);
    EXPECT_EQ(rig.Row(4).substr(0, 17), "NO CARRIER (COM1)");
    EXPECT_FALSE(rig.ScreenShows("COM2"));
    rig.Peer(Port::Com1).CarrierAt(rig.Now() + Ms(10), true);
    rig.Peer(Port::Com2).CarrierAt(rig.Now() + Ms(10), true);  // not the active port: not reported
    rig.RunFor(100);
    EXPECT_EQ(rig.Row(6).substr(0, 23), "CARRIER DETECTED (COM1)");
    EXPECT_TRUE(Com(Port::Com2).Carrier());
    EXPECT_FALSE(rig.ScreenShows("(COM2)"));
}

// The text that came before a carrier change is shown before the report, even when the port
// has read both in one go while the main loop was busy.
TEST_F(MainLoop, TheCarrierReportComesAfterTheTextBeforeIt) {
    rig.StartLoop();
    rig.RunFor(100);
    rig.Peer(Port::Com1).SendAt(rig.Now(), "CONNECTED to N0CALL\r\n");
    rig.Peer(Port::Com1).CarrierAt(rig.Now(), true);
    rig.Host.Clock.AdvanceTo(rig.Now() + Ms(500));  // the whole text and the change have come
    ServiceComPorts();
    rig.RunFor(100);
    int text = 0, report = 0;
    for (int y = 3; y <= 16; ++y) {
        if (rig.Row(y).starts_with("CONNECTED to N0CALL")) text = y;
        if (rig.Row(y).starts_with("CARRIER DETECTED (COM1)")) report = y;
    }
    ASSERT_NE(text, 0) << "the text is cut by the report";
    ASSERT_NE(report, 0);
    EXPECT_GT(report, text);
}

// What has come by a wake is shown in one pass: the clock, the line watch, the keyboard and the
// frame are looked at once for the lot, not once a character.
TEST_F(MainLoop, OnePassShowsAllTheTextThatHasCome) {
    rig.StartLoop();
    rig.RunFor(100);
    std::string text;
    for (int n = 1; n <= 8; ++n) text += "line " + std::to_string(n) + "\r\n";
    rig.Peer(Port::Com1).SendAt(rig.Now(), text);
    rig.Host.Clock.AdvanceTo(rig.Now() + Ms(1000));
    ServiceComPorts();
    ASSERT_EQ(Com(Port::Com1).Count(), static_cast<int>(text.size()));
    int presents = rig.Host.Screen.Presents;
    EXPECT_FALSE(MainLoopPass()) << "nothing is left for another pass";
    EXPECT_EQ(rig.Host.Screen.Presents - presents, 1);
    EXPECT_FALSE(ComCharReady());
    for (int n = 1; n <= 8; ++n) EXPECT_TRUE(rig.ScreenShows("line " + std::to_string(n))) << n;
}

TEST_F(MainLoop, HistoryKeepsNinetyLinesOfEightyCharacters) {
    rig.StartLoop();
    rig.RunFor(50);
    Receive(std::string(85, 'a') + "\r");
    EXPECT_EQ(History(1), " " + std::string(79, 'a'));  // the leading space counts
    EXPECT_EQ(RxHistory.ReviewLine, 2);
    std::string lines;
    for (int n = 2; n <= 89; ++n) lines += "line " + std::to_string(n) + "\r";
    Receive(lines);
    EXPECT_EQ(RxHistory.ReviewLine, 90);
    EXPECT_EQ(History(1), " " + std::string(79, 'a'));
    Receive("line 90\r");  // the 90th carriage return moves everything up
    EXPECT_EQ(RxHistory.ReviewLine, 90);
    EXPECT_EQ(History(1), " line 2\r");
    EXPECT_EQ(History(89), " line 90\r");
    EXPECT_EQ(History(90), " ");
    Receive("more\rnext");
    EXPECT_EQ(History(89), " more\r");
    EXPECT_EQ(History(90), " next");
}

TEST_F(MainLoop, FormFeedBlanksTheReceiveWindowOnly) {
    rig.StartLoop();
    rig.RunFor(50);
    Receive("hello");
    int x = rig.CursorX(), y = rig.CursorY();
    Receive(
        "\x0c"
        "X");
    EXPECT_EQ(rig.Text(1, 4, 17), std::string(17, ' '));
    EXPECT_EQ(rig.At(x, y).Char, 'X');  // written where the cursor stood
    EXPECT_EQ(History(1), " helloX");
    EXPECT_EQ(rig.At(1, 4).Attr, ComposeAttr(Windows.WindowFore, Windows.WindowBack));
}

TEST_F(MainLoop, ReceiveWindowScrollsInsideItsRows) {
    rig.StartLoop();
    rig.RunFor(50);
    std::string text;
    for (int n = 1; n <= 20; ++n) text += "row " + std::to_string(n) + "\r\n";
    Receive(text);
    EXPECT_EQ(rig.Row(16).substr(0, 6), "row 20");
    EXPECT_EQ(rig.Row(3).substr(0, 6), "row 7 ");
    EXPECT_EQ(rig.Row(17).find("row"), std::string::npos);  // the rule below stays
    Receive(std::string(80, 'w'));  // exactly 80 columns wrap to the next row ...
    EXPECT_EQ(rig.CursorY(), 17);
    Receive("z");  // ... which scrolls before the next character
    EXPECT_EQ(rig.Row(15), std::string(80, 'w'));
    EXPECT_EQ(rig.At(1, 16).Char, 'z');
}

TEST_F(MainLoop, TextOnTheOtherPortWaitsUntilItIsActive) {
    rig.StartLoop();
    rig.RunFor(50);
    Receive("from two", Port::Com2);
    EXPECT_FALSE(rig.ScreenShows("from two"));
    rig.Extended(Scan::AltC);
    rig.RunFor(1000);
    EXPECT_EQ(Serial.ActivePort, Port::Com2);
    EXPECT_EQ(RxHistory.ReviewBuffer[1].str(), " from two");
    EXPECT_TRUE(rig.ScreenShows("NO CARRIER (COM2)"));  // the new port's carrier, once
    EXPECT_EQ(rig.Text(1, 5, 1) + rig.Text(1, 7, 7), "from two");
}

TEST_F(MainLoop, KeyGoesToTheTncAndTheCursorReturnsToTheReceiveWindow) {
    rig.StartLoop();
    rig.RunFor(50);
    rig.Type("hi\r");
    rig.RunFor(100);
    EXPECT_EQ(rig.Sent(), "hi\r");
    EXPECT_EQ(rig.Text(1, 18, 3), "hi ");
    EXPECT_EQ(Windows.TxCursorX, 1);
    EXPECT_EQ(Windows.TxCursorY, 19);
    EXPECT_EQ(rig.CursorY(), Windows.RxCursorY);
}

TEST_F(MainLoop, ClockIsDrawnAtColumnTen) {
    rig.StartLoop();
    rig.RunFor(1500);
    EXPECT_EQ(rig.Text(10, 1, 7), "9:05:08");
    EXPECT_EQ(rig.At(10, 1).Attr, ComposeAttr(15, 0));
}

TEST_F(MainLoop, ALongPasteReachesTheTncCompleteAndInOrder) {
    ComOpen(Port::Com1, 9, 0, 1, 8);  // 38,400 baud: ten thousand characters leave in a few seconds
    rig.StartLoop();
    std::string paste;
    for (int i = 0; paste.size() < 10240; ++i)
        paste += "line " + std::to_string(i) + " of the paste, with a\ttab and a line feed\n\r";
    paste.resize(10240);
    rig.Type(paste);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Sent().size() >= paste.size(); }, 120000));
    EXPECT_EQ(rig.Sent(), paste);
}

// A TNC that takes nothing holds no key for more than the one time-out: what was typed ahead
// for it goes, with one line saying how many, and an extended key among it is taken at once.
TEST_F(MainLoop, AfterATimeOutTheKeysTypedAheadGoAndAnExtendedKeyIsTakenAtOnce) {
    struct Case {
        const char* name;
        std::string typed;
        bool altX;
        const char* notice;  // in the transmit window; null: none
    };
    const Case cases[] = {
        {"a paste, then Alt-X", std::string(20000, 'p'), true,
         "19999 keys typed ahead for COM1 dropped"},
        {"two keys", "ab", false, "1 key typed ahead for COM1 dropped"},
        {"one key", "a", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig{1};
        rig.StartLoop();
        rig.RunFor(50);
        rig.Peer().Draining = false;
        int64_t start = rig.Now();
        rig.Type(c.typed);
        if (c.altX) rig.Extended(Scan::AltX);
        rig.Type("z", 3000);  // typed after the time-out: it is tried again
        ASSERT_TRUE(rig.RunUntil(
            [&] { return Loop.QuitRequested || rig.Now() >= start + Ms(2500); }, 5000));
        EXPECT_EQ(Loop.QuitRequested, c.altX);
        if (c.altX) {
            EXPECT_LT(rig.Now(), start + Ms(1100));
        }
        int timeouts = 0, notices = 0;
        for (int y = 18; y <= 21; ++y) {
            timeouts += rig.Row(y).find("Timeout on COM1") != std::string::npos;
            notices += c.notice && rig.Row(y).find(c.notice) != std::string::npos;
        }
        EXPECT_EQ(timeouts, 1);
        EXPECT_EQ(notices, c.notice ? 1 : 0);
        EXPECT_EQ(rig.Keys().Queue.size() - rig.Keys().Next, 1u) << "only the late key is left";
    }
}
