// The heard list: asked for with MH, shown in its window, closed by a key that then reaches the
// main loop.
#include <cstdio>

#include "base/history.h"
#include "base/window_state.h"
#include "core/main_loop.h"
#include "tnc/packet_options.h"
#include "tnc_fixture.h"

namespace {

using Scan::AltH;

struct HeardList : TncFixture {
    void SetUp() override {
        TncFixture::SetUp();
        rig.Peer().AnswerWith("MONITOR OFF\r", "\r\ncmd:", Ms(20));
    }
    // The TNC's answer to MH: its line end, the lines, the prompt.
    void ListHolds(const std::vector<std::string>& lines) {
        std::string answer = "\r\n";
        for (const std::string& line : lines) answer += line + "\r\n";
        rig.Peer().AnswerWith("MH\r", answer + "cmd:", Ms(30));
    }
    static std::vector<std::string> Stations(int count) {
        std::vector<std::string> lines;
        for (int n = 1; n <= count; ++n) {
            char line[40];
            std::snprintf(line, sizeof line, "N%dCALL   * 01/21/07 10:%02d:00", n, n % 60);
            lines.push_back(line);
        }
        return lines;
    }
    // Alt-H, then a key when the list has had time to come; the screen the list showed.
    // The list comes at 1200 baud: sixty lines take some 16 s.
    VideoMemory Show(int64_t keyAtMs = 20000) {
        Remember();
        rig.Extended(AltH);
        rig.Type("x", keyAtMs);
        rig.RunFor(keyAtMs + 1000);
        for (const VideoMemory& v : watch.Waiting)
            for (int y = 2; y <= 22; ++y)
                if (SeenRow(v, y).find("Press Any Key to Continue") != std::string::npos) return v;
        ADD_FAILURE() << "the list was never shown";
        return VideoMemory{};
    }
    static std::string Inside(const VideoMemory& v, int y) {
        std::string row = SeenRow(v, y).substr(16, 35);  // columns 17 to 51
        return row.erase(row.find_last_not_of(' ') + 1);
    }
};

}  // namespace

TEST_F(HeardList, ShowsTheListAndTheClosingKeyGoesToTheTnc) {
    Loop.LocalEcho = false;
    ListHolds({"N0ABC     * 01/21/07 10:00:00", "N0BOX-1     01/21/07 09:58:10"});
    VideoMemory list = Show();
    EXPECT_EQ(list.At(12, 1).Char, 201);  // the window's double frame
    EXPECT_EQ(list.At(52, 24).Char, 188);
    EXPECT_EQ(Inside(list, 2), "");  // the line end that starts the TNC's answer
    EXPECT_EQ(Inside(list, 3), "N0ABC     * 01/21/07 10:00:00");
    EXPECT_EQ(Inside(list, 4), "N0BOX-1     01/21/07 09:58:10");
    EXPECT_EQ(Inside(list, 5), "cmd:");
    EXPECT_EQ(Inside(list, 6), "Press Any Key to Continue");
    EXPECT_EQ(Inside(list, 7), "");
    // The monitor is off while the list is asked for, and on again after; the key follows.
    EXPECT_EQ(rig.Sent(), "MONITOR OFF\rMH\rMONITOR ON\rx");
    const auto& sent = rig.Host.Peers[Port::Com1].Received;
    EXPECT_GE(sent[12].Micros - sent[11].Micros, Ms(500 + 75));  // the pause, then the flush
    ExpectScreenAsBefore();
    // What the list brought is in neither the receive window nor the history.
    EXPECT_FALSE(rig.ScreenShows("N0ABC"));
    for (const auto& line : RxHistory.ReviewBuffer) EXPECT_FALSE(line.contains("N0ABC"));
}

TEST_F(HeardList, ALongLineStopsAtTheWindowsEdge) {
    std::string fifty = "N0LONG    * " + std::string(38, 'z');
    ASSERT_EQ(fifty.size(), 50u);
    ListHolds({fifty});
    WriteAt(53, 3, 15, 1, "ab");  // beside the window
    Remember();
    VideoMemory list = Show();
    EXPECT_EQ(SeenRow(list, 3).substr(16, 35), fifty.substr(0, 35));
    EXPECT_EQ(list.At(52, 3).Char, 186);  // the frame stays
    EXPECT_EQ(SeenRow(list, 3).substr(52, 2), "ab");
}

TEST_F(HeardList, ALongListScrollsInsideTheWindow) {
    ListHolds(Stations(22));  // with the leading line end and the prompt: 24 lines
    VideoMemory list = Show();
    EXPECT_EQ(Inside(list, 2), Stations(4).back());
    EXPECT_EQ(Inside(list, 20), Stations(22).back());
    EXPECT_EQ(Inside(list, 21), "cmd:");
    EXPECT_EQ(Inside(list, 22), "Press Any Key to Continue");
    EXPECT_EQ(Inside(list, 23), "");
    EXPECT_EQ(list.At(12, 1).Char, 201);  // the frame does not scroll
    EXPECT_EQ(list.At(30, 24).Char, 205);
    EXPECT_EQ(list.At(12, 23).Char, 186);
}

TEST_F(HeardList, MoreThanFiftyLinesKeepsTheFirstFifty) {
    ListHolds(Stations(60));
    VideoMemory list = Show();
    // Fifty lines: the answer's first line end and 49 stations; the rest is dropped.
    EXPECT_EQ(Inside(list, 21), Stations(49).back());
    EXPECT_EQ(Inside(list, 2), Stations(30).back());
    EXPECT_EQ(Inside(list, 22), "Press Any Key to Continue");
    EXPECT_EQ(rig.Sent(), "MONITOR OFF\rMH\rMONITOR ON\rx");
    EXPECT_FALSE(rig.ScreenShows("N50CALL"));      // nor did the rest reach the receive window
    EXPECT_FALSE(rig.ScreenShows("Waiting for"));  // a TNC still sending is not waited for
}

TEST_F(HeardList, AKeyEndsAWaitForAPromptThatNeverComes) {
    rig.Peer().Replies.clear();  // a TNC that does not answer at all
    Remember();
    rig.Extended(AltH);
    rig.Type("q", 3000);
    rig.RunFor(4000);
    EXPECT_EQ(rig.Sent(), "MONITOR OFF\rMONITOR ON\r");  // the key only ended the wait
    EXPECT_TRUE(rig.ScreenShows("Waiting for the TNC's prompt on COM1"));
    EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(HeardList, AKeyEndsAListWithoutItsPrompt) {
    rig.Peer().AnswerWith("MH\r", "\r\nN0ABC     * 01/21/07 10:00:00\r\n", Ms(30));
    rig.Extended(AltH);
    rig.Type("q", 4000);
    rig.RunFor(5000);
    EXPECT_EQ(rig.Sent(), "MONITOR OFF\rMH\rMONITOR ON\r");
    EXPECT_EQ(OpenWindowCount(), 0);
    EXPECT_EQ(rig.CursorX(), Windows.TxCursorX);
}
