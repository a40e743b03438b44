// The screen review: pages of the receive history, and the TNC held in command mode meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/history.h"
#include "base/window_state.h"
#include "core/review.h"
#include "editor/key_reader.h"
#include "files/file_state.h"
#include "rig/rig.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "serial/com_driver.h"
#include "tnc/tnc_state.h"

namespace {

// Runs ScreenReview on a simulated rig: the keys are queued with their delays beforehand, the
// review runs to its end, and the screen watch collects what was shown in between. A test that
// needs other rows puts in its own watch before the call.
struct Review : ::testing::Test {
    Rig rig{1};
    std::vector<std::string> pages;  // rows 2, 3 and 17 of each page shown, in order

    void SetUp() override {
        TextColor(Windows.WindowFore);
        TextBackground(Windows.WindowBack);
        ClearScreen();
        SetCursor(4, 19);
        // The prompt answers Ctrl-C with an X, which is what the review sends in RTTY; in packet
        // it sends the Ctrl-C without the X.
        rig.Peer().AnswerWith("\x03X", "\r\ncmd:", Ms(20));
        rig.Host.Screen.Watch = [this] {
            if (!rig.ScreenShows("<F> Forward     <B> Back     <Q> Quit")) return;
            std::string page = Trimmed(2) + "|" + Trimmed(3) + "|" + Trimmed(17);
            // The same page may be seen on several screens, so only a change from the last one is
            // kept; a key that leaves the page as it is adds nothing.
            if (pages.empty() || pages.back() != page) pages.push_back(page);
        };
    }
    std::string Trimmed(int row) const {
        std::string text = rig.Text(2, row, 78);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
        // empty.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    // History lines 1 to last hold "line n" and a carriage return; last is being filled.
    void History(int last) {
        // The buffer is filled to its end, so a test that loops over cases starts each from the
        // same lines.
        for (int n = 1; n <= ReviewLines; ++n)
            RxHistory.ReviewBuffer[n] = n <= last ? "line " + std::to_string(n) + "\r" : " ";
        RxHistory.ReviewLine = static_cast<int16_t>(last);
    }
    void Keys(std::string_view keys) {
        // One key a second: the first after 1000 ms, the second after 2000.
        for (size_t i = 0; i < keys.size(); ++i)
            rig.Type(std::string(1, keys[i]), 1000 * static_cast<int64_t>(i + 1));
    }
    int Beeps() const {
        int beeps = 0;
        for (const auto& t : rig.Host.Speaker.Tones) beeps += t.Hz == 800;
        return beeps;
    }
};

}  // namespace

TEST_F(Review, PagesGoBackFifteenLinesAtATime) {
    History(90);
    Keys("Bx5BbbbbQ");
    ScreenReview();
    EXPECT_EQ(pages, (std::vector<std::string>{"line 75|line 76|line 90", "line 60|line 61|line 75",
                                               "line 45|line 46|line 60", "line 30|line 31|line 45",
                                               "line 15|line 16|line 30", "|line 1|line 15"}));
    EXPECT_EQ(Beeps(), 1);  // the sixth B, at the oldest page
}

// The b goes back and the first F returns; the f and F after them find no newer page and beep,
// which makes two.
TEST_F(Review, ForwardOnTheNewestPageBeeps) {
    History(90);
    Keys("bFfFq");
    ScreenReview();
    EXPECT_EQ(pages, (std::vector<std::string>{"line 75|line 76|line 90", "line 60|line 61|line 75",
                                               "line 75|line 76|line 90"}));
    EXPECT_EQ(Beeps(), 2);
}

TEST_F(Review, EarlyInARunThePageEndsWithTheFirstLines) {
    History(5);
    Keys("Q");
    ScreenReview();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], "||line 5");
    EXPECT_EQ(Trimmed(12), "");  // the review is closed: the screen came back
    EXPECT_EQ(OpenWindowCount(), 0);
    EXPECT_EQ(rig.CursorX(), 4);
    EXPECT_EQ(rig.CursorY(), 19);
}

TEST_F(Review, ReceivedLineFeedsNeverScrollTheScreen) {
    History(90);
    RxHistory.ReviewBuffer[90] = std::string(60, '\n') + "x";
    rig.Host.Screen.Watch = [this] {
        // Here pages holds the row of the key line, not pages of history: had the line feeds
        // scrolled the screen, other text would stand there.
        if (rig.ScreenShows("<Q> Quit")) pages.push_back(rig.Text(20, 21, 37));
    };
    Keys("Q");
    ScreenReview();
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.back(), "<F> Forward     <B> Back     <Q> Quit");
}

TEST_F(Review, LongLinesAndTheirControlsStayInsideTheFrame) {
    struct Case {
        const char* what;
        std::string line;
        std::string shown;  // columns 2-79 of its row
    };
    // Between the frame lines there are 78 columns, and what is longer is cut. A carriage return
    // inside a line goes back to the first column, so XY overwrites ab and leaves XYcdef; a
    // backspace at the first column stays there.
    std::vector<Case> cases = {
        {"79 characters", std::string(79, 'x'), std::string(78, 'x')},
        {"80 characters", " " + std::string(79, 'y'), " " + std::string(77, 'y')},
        {"80 with its carriage return", std::string(79, 'z') + "\r", std::string(78, 'z')},
        {"a carriage return inside", "abcdef\rXY", "XYcdef" + std::string(72, ' ')},
        {"backspaces at the start", "\b\b\bab", "ab" + std::string(76, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        History(90);
        // The newest page shows lines 75 to 90 on rows 2 to 17, the one before 60 to 75.
        RxHistory.ReviewBuffer[75] = c.line;
        RxHistory.ReviewBuffer[89] = c.line;
        std::vector<std::string> shown;  // rows 2, 16 and 17 of each page
        // Judged on all the screens seen, not just the last: a frame character (179, the vertical
        // line) that is overwritten and drawn again still fails.
        bool frameKept = true;
        rig.Host.Screen.Watch = [&] {
            if (!rig.ScreenShows("<Q> Quit")) return;
            for (int y = 2; y <= 19; ++y)
                frameKept = frameKept && rig.At(1, y).Char == 179 && rig.At(80, y).Char == 179;
            std::string page =
                rig.Text(2, 2, 78) + "|" + rig.Text(2, 16, 78) + "|" + rig.Text(2, 17, 78);
            if (shown.empty() || shown.back() != page) shown.push_back(page);
        };
        Keys("BQ");
        ScreenReview();
        EXPECT_TRUE(frameKept);
        auto padded = [&](std::string text) { return text + std::string(78 - text.size(), ' '); };
        EXPECT_EQ(shown, (std::vector<std::string>{
                             c.shown + "|" + c.shown + "|" + padded("line 90"),
                             padded("line 60") + "|" + padded("line 74") + "|" + c.shown}));
    }
}

TEST_F(Review, InPacketTheMonitorIsOffWhileTheReviewIsOpen) {
    History(10);
    Keys("Q");
    ScreenReview();
    EXPECT_EQ(Visible(rig.Sent()), Visible("\x03MONITOR OFF\rMONITOR ON\r"));
    const auto& sent = rig.Peer().Received;
    // The first two bytes are the Ctrl-C and the M of MONITOR OFF; the pause between them is at
    // least 200 ms.
    EXPECT_GE(sent[1].Micros - sent[0].Micros, Ms(200));
    EXPECT_FALSE(Tnc.TncMode.has_value());
}

TEST_F(Review, InRttyTheMonitorComesOnBeforeTheModeIsSetUpAgain) {
    Tnc.ModeName = Mode::Rtty;
    History(10);
    Keys("Q");
    ScreenReview();
    // MONITOR ON while the TNC still takes commands; the RTTY set-up follows it.
    EXPECT_TRUE(rig.Sent().starts_with("\x03XMONITOR OFF\rMONITOR ON\r\x03X\r"))
        << Visible(rig.Sent());
    EXPECT_EQ(Tnc.TncMode, Mode::Rtty);
}

TEST_F(Review, WhatTheTncSendsBeforeTheReviewIsDropped) {
    History(10);
    rig.Peer().SendAt(0, "late traffic");
    Keys("Q");
    ScreenReview();
    EXPECT_EQ(rig.Sent().substr(0, 1), "\x03");
    EXPECT_GE(rig.Peer().Received[0].Micros, Ms(75));  // the line was quiet first
    EXPECT_EQ(RxHistory.ReviewBuffer[10].str(), "line 10\r");
    EXPECT_FALSE(ComCharReady());
}

TEST_F(Review, NothingHappensWhileAMailFileIsOpen) {
    Files.MailFileOpen = true;
    History(10);
    Keys("Q");
    ScreenReview();
    EXPECT_EQ(rig.Sent(), "");
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(rig.Host.Keys.Next, 0u);  // the key waits for the main loop
}
