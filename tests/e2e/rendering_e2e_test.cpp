// The picture in a real terminal (tmux): frames painted from the terminal's own strings, with
// its scroll region, against the cells curses paints on a terminal that has no scroll region.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "pty.h"
#include "tmux.h"

namespace {

// A row's text without the blanks at its end (a terminal may show them as erased or written).
std::string Trimmed(std::string row) {
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row;
}

// One run of the program in tmux, scripted: what the TNC sends and what is typed. Only its
// picture counts: it ends with its terminal, which ends the program by its process id.
struct Session {
    TestPty tnc;
    std::unique_ptr<Tmux> term;
};

struct Rendering : ::testing::Test {
    std::string dir;
    void SetUp() override {
        dir = MakeTestDirectory("render");
        // The same terminal without its scroll region: there curses paints, as it always did.
        std::filesystem::create_directories(dir + "/terminfo");
        Shell("infocmp -x tmux-256color | sed 's/csr=[^,]*, *//' > " + dir +
              "/plain.src && tic -x -o " + dir + "/terminfo " + dir + "/plain.src 2>/dev/null");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    bool HaveCursesTerminal() {
        return std::filesystem::exists(dir + "/terminfo/t/tmux-256color") &&
               Shell("TERMINFO=" + dir + "/terminfo infocmp -x tmux-256color").find("csr=") ==
                   std::string::npos;
    }

    std::unique_ptr<Session> Start(bool curses) {
        auto s = std::make_unique<Session>();
        std::filesystem::remove(dir + "/exit.code");
        std::string env = "TERM=tmux-256color ";
        if (curses) env += "TERMINFO=" + dir + "/terminfo ";
        s->term = std::make_unique<Tmux>(env + TIDEMARK_BINARY + " --com1 " + s->tnc.Path +
                                             " --com2 /nonexistent/com2 N; echo $? > exit.code",
                                         dir);
        EXPECT_TRUE(s->tnc.ReadUntil("\x03X\r")) << s->tnc.Received;
        s->tnc.Write("\r\ncmd:");
        EXPECT_TRUE(s->tnc.ReadUntil("HE ON\r")) << s->tnc.Received;
        EXPECT_TRUE(s->term->WaitFor("NO CARRIER (COM1)")) << s->term->Screen();
        return s;
    }

    // The picture once it has settled: rows 2-25 with their attributes, row 1 without the
    // clock's digits (the two runs are seconds apart), and the cursor.
    static std::string Picture(Tmux& term) {
        std::string first = term.Row(1);
        if (first.size() >= 17) first.replace(9, 8, "HH:MM:SS");
        return first + "\n" + term.Cells(2, 25) + "cursor " + term.Cursor() + "\n";
    }
};

// Lines of every printable character, PC glyphs, a bell, a backspace, a line that wraps, a
// lone carriage return that writes over its line, a form feed in the middle.
std::string Feed(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i) {
        text += "line " + std::to_string(i) + ":";
        for (int j = 0; j < (i * 37) % 97; ++j)
            text += static_cast<char>(' ' + (i * 31 + j * 17) % 95);
        if (i % 7 == 0) text += " \xB0\xB1\xB2\xCD\xBA\xC9\xBB\x01\x03";
        if (i % 11 == 0) text += "\x07x\by";
        if (i == lines / 2) text += "\x0C";
        text += i % 13 == 0 ? "\r" : "\r\n";
    }
    return text + "THE END";
}

// The text comes in pieces a few milliseconds apart, as a busy line brings it: the pace is
// the stimulus.
void FeedInPieces(TestPty& tnc, const std::string& text, size_t piece,
                  const std::function<void(size_t)>& between = nullptr) {
    for (size_t at = 0, n = 0; at < text.size(); at += piece, ++n) {
        tnc.Write(text.substr(at, piece));
        SleepMs(5);
        if (between) between(n);
    }
}

}  // namespace

TEST_F(Rendering, FramesShowTheCellsCursesShowsColoursIncluded) {
    if (!HaveCursesTerminal()) GTEST_SKIP() << "tic could not make a terminal without csr";
    std::string feed = Feed(60);
    std::string pictures[2];
    for (bool curses : {false, true}) {
        SCOPED_TRACE(curses ? "curses" : "frames");
        auto s = Start(curses);
        FeedInPieces(s->tnc, feed, 97, [&](size_t n) {
            if (n == 10) s->term->Literal("typed while text comes in");
            if (n == 11) s->term->Keys("Enter");
        });
        ASSERT_TRUE(s->term->WaitFor("THE END")) << s->term->Screen();
        ASSERT_TRUE(s->tnc.ReadUntil("typed while text comes in\r")) << s->tnc.Received;
        ASSERT_TRUE(WaitUntilSettled([&] { return Picture(*s->term); }, pictures[curses]));
    }
    EXPECT_EQ(pictures[0], pictures[1]);
    EXPECT_NE(pictures[0].find("RECEIVE"), std::string::npos) << pictures[0];
}

TEST_F(Rendering, TwoHundredLinesScrollWhileTypingAndAResizeRepaints) {
    auto s = Start(false);
    Tmux& term = *s->term;
    std::string typed[5] = {"first typed", "second typed", "third typed", "fourth typed",
                            "fifth typed"};
    int typedCount = 0;
    for (int i = 1; i <= 200; ++i) {
        s->tnc.Write("received line " + std::to_string(i) + " " + std::string(i % 60, '.') +
                     "\r\n");
        if (i % 40 == 20 && typedCount < 5) {
            term.Literal(typed[typedCount++]);
            term.Keys("Enter");
        }
        if (i == 100) {
            term.Resize(60, 20);
            EXPECT_TRUE(term.WaitFor("needs a terminal of at least 80 x 25")) << term.Screen();
        }
        if (i == 120) term.Resize(80, 25);
        SleepMs(3);  // the lines come in while the keys are typed: the pace is the stimulus
    }
    s->tnc.Write("last");
    ASSERT_TRUE(term.WaitFor("last")) << term.Screen();
    std::string settled;
    ASSERT_TRUE(WaitUntilSettled([&] { return term.Screen() + term.Cursor(); }, settled));
    // The receive window holds the last thirteen lines and the one being written.
    for (int row = 3; row <= 15; ++row) {
        int line = 200 - (15 - row);
        std::string text = "received line " + std::to_string(line) + " " +
                           std::string(static_cast<size_t>(line % 60), '.');
        EXPECT_EQ(Trimmed(term.Row(row)), text) << "row " << row;
    }
    EXPECT_EQ(Trimmed(term.Row(16)), "last");
    EXPECT_EQ(term.Cursor(), "5,16");
    // The transmit window holds the typed lines that fit in its rows, the frame is whole.
    std::string screen = term.Screen();
    EXPECT_NE(term.Row(17).find(" TRANSMIT "), std::string::npos) << term.Row(17);
    EXPECT_NE(term.Row(2).find("RECEIVE"), std::string::npos) << term.Row(2);
    EXPECT_EQ(Trimmed(term.Row(20)), "fifth typed") << screen;
    EXPECT_EQ(Trimmed(term.Row(19)), "fourth typed") << screen;
    EXPECT_EQ(Trimmed(term.Row(18)), "third typed") << screen;
    EXPECT_EQ(Trimmed(term.Row(21)), "") << screen;
    EXPECT_EQ(term.Row(22).find("╔══"), 0u) << screen;
    EXPECT_NE(term.Row(25).find("<F10>Xmit"), std::string::npos) << screen;
    EXPECT_TRUE(s->tnc.ReadUntil("fifth typed\r")) << s->tnc.Received;
}
