// The program in a real terminal (tmux) against a pseudo-terminal held by the test.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <sstream>

#include "pty.h"
#include "tmux.h"

namespace {

// H:MM:SS or HH:MM:SS, as the clock shows it.
bool LooksLikeTime(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // "9:05:07" becomes "09:05:07", so both forms have their digits and colons at the same
    // indexes.
    if (text.size() == 7) text = "0" + text;
    // The length is tested first, so the indexes used here and below exist.
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
    for (int i : {0, 1, 3, 4, 6, 7})
        if (text[i] < '0' || text[i] > '9') return false;
    // Only the shape is checked, not the ranges: "29:99:99" passes too.
    return true;
}

// The test itself plays the TNC: it reads what the program sends and writes the answers. A test
// starts the program first and then calls AnswerStartUp, which waits for bytes that only a running
// program sends.
struct Terminal : ::testing::Test {
    std::string dir;
    TestPty tnc;
    void SetUp() override { dir = MakeTestDirectory("e2e"); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Command(const std::string& options) {
        return std::string(TIDEMARK_BINARY) + " --com1 " + tnc.Path + " --com2 /nonexistent/com2 " +
               options + "; echo $? > exit.code";
    }
    // Plays the TNC's part of the start-up: the prompt after Ctrl-C X and a carriage return.
    void AnswerStartUp() {
        ASSERT_TRUE(tnc.ReadUntil("\x03X\r")) << tnc.Received;
        tnc.Write("\r\ncmd:");
        // Waiting for this command shows that the program took the prompt and went on with its
        // set-up.
        ASSERT_TRUE(tnc.ReadUntil("HE ON\r")) << tnc.Received;
    }
};

}  // namespace

TEST_F(Terminal, ShowsTheFrameReceivedTextAndTheClockAndSendsWhatIsTyped) {
    Tmux term(Command("N"), dir);
    AnswerStartUp();
    ASSERT_TRUE(term.WaitFor("TIDEMARK by OWLS")) << term.Screen();
    EXPECT_NE(term.Row(2).find(" RECEIVE "), std::string::npos);
    EXPECT_NE(term.Row(17).find(" TRANSMIT "), std::string::npos);
    EXPECT_NE(term.Row(25).find("<F10>Xmit"), std::string::npos);
    EXPECT_TRUE(term.WaitFor("NO CARRIER (COM1)"));
    EXPECT_TRUE(term.WaitFor("COM2: /nonexistent/com2 could not be opened")) << term.Screen();
    EXPECT_TRUE(LooksLikeTime(term.Row(1).substr(9, 8))) << term.Row(1);

    // Received text shows in the receive window; a control sequence in it stays harmless.
    tnc.Write("Hello from the TNC \x1b[2J\x1b[31mred\r\n");
    ASSERT_TRUE(term.WaitFor("Hello from the TNC")) << term.Screen();
    EXPECT_TRUE(term.WaitFor("[2J")) << term.Screen();
    // ESC [2J would have erased the title had the terminal obeyed it. The wait for "[2J" as
    // visible text comes first, so the title is looked for after the sequence was handled.
    EXPECT_NE(term.Screen().find("TIDEMARK by OWLS"), std::string::npos);

    // The search starts behind the start-up traffic, so only bytes sent from here on can match.
    size_t before = tnc.Received.size();
    term.Literal("abc");
    term.Keys("Enter");
    EXPECT_TRUE(tnc.ReadUntil("abc\r", 5000, before)) << tnc.Received;
    EXPECT_TRUE(term.WaitFor("abc"));

    term.Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
    std::string written = ReadFile(dir + "/TMARK.SYS");
    EXPECT_EQ(written.substr(written.size() - 10), "\r\n13\r\n27\r\n");
}

TEST_F(Terminal, ASignalEndsWith255AndLeavesTheFileAlone) {
    std::string before = ReadFile(dir + "/TMARK.SYS");
    // With the stamp an hour back, even a rewrite with the same bytes would show as a newer time.
    std::filesystem::last_write_time(
        dir + "/TMARK.SYS", std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    // Read back from the file, since the file system may store the time less finely than it was
    // given.
    auto stamp = std::filesystem::last_write_time(dir + "/TMARK.SYS");
    Tmux term(RecordingPid(std::string(TIDEMARK_BINARY) + " --com1 " + tnc.Path +
                               " --com2 /nonexistent/com2 N",
                           dir + "/tidemark.pid") +
                  "; echo $? > exit.code",
              dir);
    AnswerStartUp();
    ASSERT_TRUE(term.WaitFor("TIDEMARK by OWLS"));
    int pid = ReadPid(dir + "/tidemark.pid");
    // kill with 0 would signal the test's own process group, so the test stops here without a real
    // process id.
    ASSERT_GT(pid, 0);
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExitCode(dir), "255");
    EXPECT_EQ(ReadFile(dir + "/TMARK.SYS"), before);
    EXPECT_EQ(std::filesystem::last_write_time(dir + "/TMARK.SYS"), stamp);
}

TEST_F(Terminal, WithoutThePromptItSaysWhatItWaitsForAndAKeyGoesOn) {
    Tmux term(Command("N"), dir);
    ASSERT_TRUE(tnc.ReadUntil("\x03X\r"));
    ASSERT_TRUE(term.WaitFor("prompt", 8000)) << term.Screen();
    // No prompt was ever written to the line, so the HE ON that follows comes from this key.
    term.Literal("q");
    EXPECT_TRUE(tnc.ReadUntil("HE ON\r", 5000)) << tnc.Received;
    term.Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
}

// After a resize, the shell and the exit leave the program's screen behind them whole: the
// terminal's own screen shows nothing of it.
TEST_F(Terminal, AfterAResizeTheShellAndTheExitLeaveNothingOfTheScreenBehind) {
    Tmux term("env COMSPEC=/bin/sh " + Command("N"), dir);
    AnswerStartUp();
    ASSERT_TRUE(term.WaitFor("TIDEMARK by OWLS")) << term.Screen();
    term.Resize(100, 30);
    std::string screen;
    // The title was on the screen before the resize too, so a plain wait could succeed on the old
    // picture; the settled one is judged instead.
    ASSERT_TRUE(WaitUntilSettled([&] { return term.Screen(); }, screen));
    ASSERT_NE(screen.find("TIDEMARK by OWLS"), std::string::npos) << screen;

    term.Keys("C-F10");
    ASSERT_TRUE(term.WaitFor("Type <EXIT> to return")) << term.Screen();
    EXPECT_EQ(term.Screen().find("TIDEMARK by OWLS"), std::string::npos) << term.Screen();
    term.Literal("exit");
    term.Keys("Enter");
    ASSERT_TRUE(term.WaitFor("TIDEMARK by OWLS")) << term.Screen();

    term.Keys("M-x");
    // The exit code is written after the program has ended, so the screen read next is the one it
    // left behind.
    ASSERT_EQ(WaitForExitCode(dir), "0");
    EXPECT_EQ(term.Screen().find("TIDEMARK by OWLS"), std::string::npos) << term.Screen();
}
