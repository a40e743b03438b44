// The receive history: the program's own notices kept among the received lines.
#include "base/history.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The history as received lines come: each begins with the blank the main loop starts it with.
struct History : ::testing::Test {
    // The history is global, so each test has to start from a fresh one or it would see the lines
    // of the test before.
    void SetUp() override {
        RxHistory = ReceiveHistory{};
        for (auto& line : RxHistory.ReviewBuffer) line = " ";
    }
    static void Receive(std::string_view text) {
        for (char c : text) {
            // The CR is stored as the last character of its line before the history moves on to
            // the next.
            AppendToHistory(c);
            if (c == '\r') AdvanceHistoryLine();
        }
    }
    static std::string Line(int n) { return std::string(RxHistory.ReviewBuffer[n].str()); }
};

}  // namespace

TEST_F(History, ANoticeStandsInFrontOfTheLineBeingReceived) {
    Receive("first\rhalf a li");
    RememberNotice("\r\nTimeout on COM1\r\n");
    Receive("ne\r");
    EXPECT_EQ(Line(1), " first\r");
    EXPECT_EQ(Line(2), " Timeout on COM1\r");
    EXPECT_EQ(Line(3), " half a line\r");
    EXPECT_EQ(RxHistory.ReviewLine, 4);
}

TEST_F(History, ALongNoticeGoesOnOverTheNextLinesWhole) {
    std::string notice = "COM1: " + std::string(150, 'a') + " could not be opened: No such file";
    RememberNotice(notice);
    std::string kept;
    for (int n = 1; n < RxHistory.ReviewLine; ++n) {
        std::string line = Line(n);
        // A line of 80 loses two places to the blank and the CR, so the 190 characters of this
        // notice need at least three lines.
        ASSERT_LE(line.size(), 80u);
        ASSERT_EQ(line.front(), ' ');
        ASSERT_EQ(line.back(), '\r');
        kept += line.substr(1, line.size() - 2);
    }
    EXPECT_EQ(kept, notice);
}

TEST_F(History, AFullHistoryLetsItsOldestLineGoForANotice) {
    for (int n = 1; n <= ReviewLines + 5; ++n) Receive("line " + std::to_string(n) + "\r");
    Receive("partial");
    RememberNotice("Capture stopped: CAPTURE.TXT: No space left on device");
    EXPECT_EQ(RxHistory.ReviewLine, ReviewLines);
    EXPECT_EQ(Line(ReviewLines - 1), " Capture stopped: CAPTURE.TXT: No space left on device\r");
    EXPECT_EQ(Line(ReviewLines), " partial");
    // The last whole line received is number ReviewLines + 5, here 95; the notice pushes it one
    // place up.
    EXPECT_EQ(Line(ReviewLines - 2), " line 95\r");
}

TEST_F(History, AnEmptyNoticeAddsNothing) {
    Receive("text");
    RememberNotice("\r\n");
    EXPECT_EQ(RxHistory.ReviewLine, 1);
    EXPECT_EQ(Line(1), " text");
}
