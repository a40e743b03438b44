// The terminal the program is started on: a type it cannot draw on is refused by name, and
// what it sends to the terminal never goes to a redirected standard output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pty.h"
#include "tmux.h"

namespace {

struct TerminalType : ::testing::Test {
    std::string dir;
    void SetUp() override { dir = MakeTestDirectory("term"); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The program on a terminal of the type, with its standard output sent where `output` says.
    std::string OnTerminal(const std::string& type, const TestPty& tnc,
                           const std::string& output = "") {
        return "TERM=" + type + " " + TIDEMARK_BINARY + " --com1 " + tnc.Path +
               " --com2 /nonexistent N" + output + "; echo $? > exit.code";
    }
    // Answers the start-up's prompt and waits for its last set-up line: the VHF Packet set-up
    // drops what came before it.
    static ::testing::AssertionResult ThroughStartUp(Tmux& term, TestPty& tnc) {
        if (!tnc.ReadUntil("\x03X\r")) return ::testing::AssertionFailure() << tnc.Received;
        tnc.Write("\r\ncmd:");
        if (!term.WaitFor("TIDEMARK by OWLS"))
            return ::testing::AssertionFailure() << term.Screen();
        if (!tnc.ReadUntil("MCOM ON\r")) return ::testing::AssertionFailure() << tnc.Received;
        return ::testing::AssertionSuccess();
    }
};

}  // namespace

TEST_F(TerminalType, ATerminalItCannotDrawOnIsRefusedByName) {
    struct Case {
        const char* name;
        const char* environment;
        const char* says;
    };
    for (const Case& c :
         {Case{"unset", "env -u TERM", "tidemark: unknown terminal type (TERM is not set)"},
          Case{"empty", "env TERM=", "tidemark: unknown terminal type (TERM is not set)"},
          Case{"unknown", "env TERM=no-such-terminal-9",
               "tidemark: unknown terminal type \"no-such-terminal-9\""},
          Case{"no cursor addressing", "env TERM=dumb",
               "tidemark: the terminal type \"dumb\" cannot move the cursor"}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir + "/exit.code");
        TestPty tnc;
        Tmux term(std::string(c.environment) + " " + TIDEMARK_BINARY + " --com1 " + tnc.Path +
                      " --com2 /nonexistent 2>err.txt; echo $? > exit.code",
                  dir);
        EXPECT_EQ(WaitForExitCode(dir), "1");
        std::string said = ReadFile(dir + "/err.txt");
        EXPECT_EQ(said.find(c.says), 0u) << said;
        EXPECT_EQ(said.find("standard input"), std::string::npos) << said;
    }
}

TEST_F(TerminalType, NothingForTheTerminalGoesToARedirectedStandardOutput) {
    TestPty tnc;
    // A terminal type with a cursor shape string, which the program sends as it draws.
    Tmux term(OnTerminal("tmux-256color", tnc, " >out.txt"), dir);
    ASSERT_TRUE(ThroughStartUp(term, tnc));
    tnc.Write("a bell\a and a line\r\n");
    ASSERT_TRUE(term.WaitFor("a line")) << term.Screen();
    term.Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
    EXPECT_EQ(ReadFile(dir + "/out.txt"), "");
}

TEST_F(TerminalType, CtrlJIsSentAsALineFeedAndEnterAsACarriageReturn) {
    TestPty tnc;
    Tmux term(std::string(TIDEMARK_BINARY) + " --com1 " + tnc.Path +
                  " --com2 /nonexistent N; echo $? > exit.code",
              dir);
    ASSERT_TRUE(tnc.ReadUntil("\x03X\r")) << tnc.Received;
    tnc.Write("\r\ncmd:");
    ASSERT_TRUE(tnc.ReadUntil("HE ON\r")) << tnc.Received;
    ASSERT_TRUE(term.WaitFor("TIDEMARK by OWLS")) << term.Screen();
    size_t mark = tnc.Received.size();
    term.Literal("a");
    term.Keys("C-j");
    term.Literal("b");
    term.Keys("Enter");
    EXPECT_TRUE(tnc.ReadUntil("a\nb\r", 5000, mark)) << tnc.Received.substr(mark);
    term.Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
}

TEST_F(TerminalType, DelaysTheTerminalsStringsAskForAreNotSentAsText) {
    TestPty tnc;
    // vt100's strings end in delays ("$<50>" after a clear, "$<5>" after a move), which tputs
    // would turn into pad characters at the line's speed.
    Tmux term(OnTerminal("vt100", tnc), dir);
    ASSERT_TRUE(ThroughStartUp(term, tnc));
    ASSERT_TRUE(term.WaitFor("NO CARRIER (COM1)")) << term.Screen();
    tnc.Write("received text\r\n");
    ASSERT_TRUE(term.WaitFor("received text")) << term.Screen();
    EXPECT_EQ(term.Screen().find("$<"), std::string::npos) << term.Screen();
    term.Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
}
