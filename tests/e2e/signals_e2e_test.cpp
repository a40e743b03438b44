// Signals in a real terminal: the break signals end the program wherever it waits, the fatal
// ones kill it by their own default action, and either way the terminal is given back sane.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "pty.h"
#include "tmux.h"

namespace {

constexpr const char* Station =
    "N0CALL\r\nNOCL\r\nC\r\n30\r\n\r\nbeacon\r\n1\r\n9\r\n1\r\n8\r\n0\r\n2\r\nR\r\n13\r\n27\r\n";

struct Signals : ::testing::Test {
    std::string dir;
    std::unique_ptr<TestPty> tnc = std::make_unique<TestPty>();
    void SetUp() override {
        char pattern[] = "/tmp/tidemark-signals-XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void WriteConfiguration(const std::string& text) {
        std::ofstream(dir + "/TMARK.SYS", std::ios::binary) << text;
    }
    // The program runs under the pid it writes down (the shell execs it); afterwards the shell
    // records the terminal's settings, then the exit status.
    std::unique_ptr<Tmux> Start() {
        std::string program =
            std::string(TIDEMARK_BINARY) + " --com1 " + tnc->Path + " --com2 /nonexistent/com2 N";
        return std::make_unique<Tmux>("ulimit -c 0; sh -c 'echo $$ > tidemark.pid; exec " +
                                          program +
                                          "'; code=$?; stty -a > stty.txt; echo $code > exit.code",
                                      dir);
    }
    pid_t ProgramPid() { return static_cast<pid_t>(ReadPid(dir + "/tidemark.pid")); }
    void AnswerStartUp() {
        ASSERT_TRUE(tnc->ReadUntil("\x03X\r")) << tnc->Received;
        tnc->Write("\r\ncmd:");
        ASSERT_TRUE(tnc->ReadUntil("HE ON\r")) << tnc->Received;
    }
    // What stty said after the program: the modes a shell needs, echo and canonical input.
    void ExpectSaneTerminal() {
        std::string modes = " " + ReadFile(dir + "/stty.txt");
        for (char& c : modes)
            if (c == '\n' || c == ';') c = ' ';
        for (const char* mode : {" icanon ", " echo ", " isig ", " icrnl ", " opost "}) {
            EXPECT_NE(modes.find(mode), std::string::npos) << mode << " in:" << modes;
        }
    }
};

}  // namespace

TEST_F(Signals, AFatalSignalRestoresTheTerminalAndKillsByItsOwnAction) {
    struct Case {
        int signal;
        const char* name;
    };
    for (Case c : {Case{SIGQUIT, "SIGQUIT"},
                   {SIGSEGV, "SIGSEGV"},
                   {SIGABRT, "SIGABRT"},
                   {SIGUSR1, "SIGUSR1"},
                   {SIGALRM, "SIGALRM"}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        tnc = std::make_unique<TestPty>();  // a fresh line: nothing of the last run waits on it
        WriteConfiguration(Station);
        auto term = Start();
        AnswerStartUp();
        ASSERT_TRUE(term->WaitFor("TIDEMARK by OWLS")) << term->Screen();
        pid_t pid = ProgramPid();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, c.signal), 0);
        EXPECT_EQ(WaitForExitCode(dir), std::to_string(128 + c.signal));
        ExpectSaneTerminal();
        // The screen the shell had before is back: the program's picture has gone with it.
        EXPECT_TRUE(term->WaitForGone("TIDEMARK by OWLS", 2000)) << term->Screen();
    }
}

TEST_F(Signals, AFatalSignalInTheEditorSwitchesTheMouseReportsOff) {
    WriteConfiguration(Station);
    auto term = Start();
    AnswerStartUp();
    ASSERT_TRUE(term->WaitFor("TIDEMARK by OWLS")) << term->Screen();
    term->Keys("C-F1");  // the editor waits for keys with the mouse reporting
    ASSERT_TRUE(term->WaitFor("File Name:")) << term->Screen();
    term->Literal("notes.txt");
    term->Keys("Enter");
    ASSERT_TRUE(term->WaitFor("<ESC> to Exit")) << term->Screen();
    auto reporting = [&] {
        return Shell("tmux -L " + term->Socket + " display -p '#{mouse_any_flag}'");
    };
    WaitUntil([&] { return reporting() == "1\n"; }, 2000);
    ASSERT_EQ(reporting(), "1\n");
    pid_t pid = ProgramPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGQUIT), 0);
    EXPECT_EQ(WaitForExitCode(dir), std::to_string(128 + SIGQUIT));
    EXPECT_EQ(reporting(), "0\n");
    ExpectSaneTerminal();
}

TEST_F(Signals, SigtermWhileTheTncTakesNoMoreTextEndsTheProgramAtOnce) {
    // More initialisation lines than the pseudo-terminal holds: the sends get stuck.
    std::string file = Station;
    for (int n = 0; n < 1000; ++n)
        file += "BTEXT a line the TNC will never read " + std::to_string(n) + "\r\n";
    WriteConfiguration(file);
    auto term = Start();
    AnswerStartUp();  // and from now on the TNC reads nothing
    ASSERT_TRUE(term->WaitFor("Timeout on COM1", 30000)) << term->Screen();
    pid_t pid = ProgramPid();
    ASSERT_GT(pid, 0);
    auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    // Ended, with the terminal given back, within the second the operator would wait.
    std::string code = WaitForExitCode(dir, 1000);
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - sent)
                    .count();
    EXPECT_EQ(code, "255") << took << " ms";
    ExpectSaneTerminal();
    EXPECT_EQ(ReadFile(dir + "/TMARK.SYS"), file);  // a break does not write the file back
}

TEST_F(Signals, CommandLineMistakesAreNamed) {
    struct Case {
        const char* arguments;
        const char* said;
        int code;
    };
    for (Case c : {Case{"--com1", "tidemark: --com1 needs a value", 2},
                   {"--com2", "tidemark: --com2 needs a value", 2},
                   {"--drive", "tidemark: --drive needs a value", 2},
                   {"--frobnicate", "tidemark: unknown option --frobnicate", 2},
                   {"-h", "Usage: tidemark [options] [M] [N]", 0},
                   {"--help", "Usage: tidemark [options] [M] [N]", 0}}) {
        SCOPED_TRACE(c.arguments);
        std::string out = Shell(std::string(TIDEMARK_BINARY) + " " + c.arguments +
                                " </dev/null 2>&1; echo \"exit $?\"");
        EXPECT_EQ(out.find(c.said), 0u) << out;
        EXPECT_NE(out.find("exit " + std::to_string(c.code) + "\n"), std::string::npos) << out;
    }
}
