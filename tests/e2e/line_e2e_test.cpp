// The program's serial line going away and coming back, in a real terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "peers.h"
#include "pty.h"
#include "tmux.h"

namespace {

struct Line : ::testing::Test {
    std::string dir;
    void SetUp() override { dir = MakeTestDirectory("line"); }  // COM1 at 9600 baud (code 7)
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The program with the options, writing its process id first; no COM2 from the
    // environment.
    std::string Command(const std::string& options) {
        return "env -u TIDEMARK_COM1 -u TIDEMARK_COM2 sh -c 'echo $$ > tidemark.pid; exec " +
               std::string(TIDEMARK_BINARY) + " " + options + "'; echo $? > exit.code";
    }
    pid_t ProgramPid() { return static_cast<pid_t>(ReadPid(dir + "/tidemark.pid")); }
    static std::string Children(pid_t pid) {
        std::string p = std::to_string(pid);
        return ReadFile("/proc/" + p + "/task/" + p + "/children");
    }
    // Whether the clock on row 1 has shown that many new seconds.
    static bool ClockTicks(Tmux& term, int ticks) {
        auto clock = [&] {
            std::string row = term.Row(1);
            return row.size() >= 17 ? row.substr(9, 8) : row;
        };
        std::string shown = clock();
        return WaitUntil(
            [&] {
                std::string now = clock();
                if (now != shown) --ticks;
                shown = now;
                return ticks <= 0;
            },
            ticks * 1000 + 5000);
    }
    // The TNC stops reading, and its line is full: what the program sends next waits.
    static void FillLine(TestPty& tnc) {
        int flags = fcntl(tnc.Slave, F_GETFL);
        fcntl(tnc.Slave, F_SETFL, flags | O_NONBLOCK);
        char block[4096] = {};
        while (write(tnc.Slave, block, sizeof block) > 0) {
        }
        fcntl(tnc.Slave, F_SETFL, flags);
    }
    // A paste too long for a tmux command line, through a file.
    void PasteLong(Tmux& term, const std::string& text) {
        std::ofstream(dir + "/paste.txt", std::ios::binary) << text;
        Shell("tmux -L " + term.Socket + " load-buffer " + dir + "/paste.txt");
        Shell("tmux -L " + term.Socket + " paste-buffer -t 0");
    }
    static void AnswerStartUp(TestPty& tnc) {
        ASSERT_TRUE(tnc.ReadUntil("\x03X\r")) << tnc.Received;
        tnc.Write("\r\ncmd:");
        // The start ends with the VHF Packet set-up and its monitor filter lines.
        ASSERT_TRUE(tnc.ReadUntil("MCOM ON\r")) << tnc.Received;
    }
};

}  // namespace

TEST_F(Line, AGoneDeviceCostsNoProcessorTimeAndADeviceBackAtItsPathIsTakenUp) {
    std::string link = dir + "/tnc";
    auto first = std::make_unique<TestPty>();
    ASSERT_EQ(symlink(first->Path.c_str(), link.c_str()), 0);
    Tmux term(Command("--com1 " + link + " --com2 /nonexistent/com2 N"), dir);
    AnswerStartUp(*first);
    ASSERT_TRUE(term.WaitFor("TIDEMARK by OWLS")) << term.Screen();
    pid_t pid = ProgramPid();
    ASSERT_GT(pid, 0);

    // The adapter is pulled: the device closes and its name goes.
    first.reset();
    unlink(link.c_str());
    ASSERT_TRUE(term.WaitFor("COM1: " + link + " has gone away", 5000)) << term.Screen();
    // The processor time over an idle stretch is what is measured: five seconds of the
    // program's own clock on row 1, which goes on ticking while the line is gone.
    auto clock = [&] { return term.Row(1).substr(9, 8); };
    auto nextTick = [&] {
        std::string shown = clock();
        return WaitUntil([&] { return clock() != shown; }, 3000);
    };
    ASSERT_TRUE(nextTick()) << term.Screen();
    long before = CpuTicks(pid);
    auto begun = std::chrono::steady_clock::now();
    for (int second = 0; second < 5; ++second) ASSERT_TRUE(nextTick()) << term.Screen();
    std::chrono::duration<double> idle = std::chrono::steady_clock::now() - begun;
    double percent = static_cast<double>(CpuTicks(pid) - before) * 100 /
                     (idle.count() * static_cast<double>(sysconf(_SC_CLK_TCK)));
    EXPECT_LT(percent, 0.5);

    // Keys go the way of a TNC that does not answer.
    term.Literal("z");
    EXPECT_TRUE(term.WaitFor("Timeout on COM1", 5000)) << term.Screen();

    TestPty second;
    ASSERT_EQ(symlink(second.Path.c_str(), link.c_str()), 0);
    ASSERT_TRUE(term.WaitFor("COM1: " + link + " is back", 5000)) << term.Screen();
    termios settings{};
    ASSERT_EQ(tcgetattr(second.Slave, &settings), 0);
    EXPECT_EQ(cfgetospeed(&settings), B9600);  // the port's line settings
    term.Literal("hello");
    term.Keys("Enter");
    EXPECT_TRUE(second.ReadUntil("hello\r", 5000)) << second.Received;
    EXPECT_EQ(second.Received.find('z'), std::string::npos);
    EXPECT_NE(term.Screen().find("has gone away"), std::string::npos);  // both lines stay

    term.Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
}

// The simulator's end is the end of its line: it is reported, and nothing is started again.
TEST_F(Line, TheBundledSimulatorEndingIsALineGoneAway) {
    std::ofstream(dir + "/line.world") << "set speed 9600\n";  // the port's baud code 7
    Tmux term(Command("--com1 sim:line.world --com2 /nonexistent/com2 N"), dir);
    ASSERT_TRUE(term.WaitFor("MCOM ON", 15000)) << term.Screen();  // the start-up's last line
    pid_t pid = ProgramPid();
    ASSERT_GT(pid, 0);
    std::string children = Children(pid);
    ASSERT_FALSE(children.empty());
    pid_t simulator = static_cast<pid_t>(std::stol(children));
    ASSERT_EQ(kill(simulator, SIGTERM), 0);
    ASSERT_TRUE(term.WaitFor("COM1: sim:line.world has gone away", 5000)) << term.Screen();
    // A device that has gone away is looked for again about once a second: three seconds of the
    // program's clock would be chances enough to start the simulator again.
    ASSERT_TRUE(ClockTicks(term, 3)) << term.Row(1);
    EXPECT_EQ(term.Screen().find("is back"), std::string::npos);
    std::string after = Children(pid);
    EXPECT_TRUE(after.empty() || std::stol(after) == simulator) << after;
    term.Keys("M-x");
    // The shutdown's set-up lines each end in a time-out on the gone line.
    EXPECT_EQ(WaitForExitCode(dir, 40000), "0");
}

// A second port that nobody named and whose default device is not there is a port the
// machine does not have: no error line, and Alt-C finds no COM2.
TEST_F(Line, AnUnnamedSecondPortWithoutItsDeviceIsNoPort) {
    if (access("/dev/ttyUSB1", F_OK) == 0 || access("/dev/ttyS1", F_OK) == 0)
        GTEST_SKIP() << "this machine has a second serial device";
    TestPty tnc;
    Tmux term(Command("--com1 " + tnc.Path + " N"), dir);
    AnswerStartUp(tnc);
    ASSERT_TRUE(term.WaitFor("NO CARRIER (COM1)")) << term.Screen();
    term.Keys("M-c");
    EXPECT_TRUE(term.WaitFor("COM2 not available")) << term.Screen();
    EXPECT_EQ(term.Screen().find("COM2:"), std::string::npos) << term.Screen();
    term.Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
}

// The terminal the program runs in is refused as a TNC, with the reason, and stays the
// program's screen and keyboard.
TEST_F(Line, TheProgramsOwnTerminalIsNoTnc) {
    Tmux term(Command("--com1 /dev/tty --com2 /nonexistent/com2 N"), dir);
    ASSERT_TRUE(term.WaitFor("COM1: /dev/tty could not be opened: it is the terminal tidemark"))
        << term.Screen();
    // No TNC to wait for: the start goes on at once.
    ASSERT_TRUE(term.WaitFor("MCOM ON")) << term.Screen();
    EXPECT_EQ(term.Screen().find("prompt"), std::string::npos) << term.Screen();
    term.Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
}

// A TNC that has stopped reading, a long paste piled up in front of it, then Alt-X: the exit
// waits on the line a few seconds, saying so, and then leaves it be for the rest of the exit.
TEST_F(Line, TheExitSaysWhatItWaitsForAndLeavesALineThatTakesNothing) {
    TestPty tnc;
    Tmux term(Command("--com1 " + tnc.Path + " --com2 /nonexistent/com2 N"), dir);
    AnswerStartUp(tnc);
    ASSERT_TRUE(term.WaitFor("TIDEMARK by OWLS")) << term.Screen();
    FillLine(tnc);
    std::string paste;
    while (paste.size() < 80 * 1024) paste += "a pasted line the TNC never reads ";
    PasteLong(term, paste);
    ASSERT_TRUE(term.WaitFor("Timeout on COM1", 30000)) << term.Screen();
    ASSERT_TRUE(term.WaitFor("dropped", 30000)) << term.Screen();
    auto begun = std::chrono::steady_clock::now();
    term.Keys("M-x");
    EXPECT_TRUE(term.WaitFor("COM1 takes nothing: leaving in", 5000)) << term.Screen();
    EXPECT_EQ(WaitForExitCode(dir, 6000), "0") << term.Screen();
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - begun)
                    .count();
    EXPECT_LT(took, 6000);
}

// A key in front of the window leaves at once.
TEST_F(Line, AKeyLeavesALineThatTakesNothingAtTheExit) {
    TestPty tnc;
    Tmux term(Command("--com1 " + tnc.Path + " --com2 /nonexistent/com2 N"), dir);
    AnswerStartUp(tnc);
    ASSERT_TRUE(term.WaitFor("TIDEMARK by OWLS")) << term.Screen();
    FillLine(tnc);
    PasteLong(term, std::string(16 * 1024, 'a'));
    ASSERT_TRUE(term.WaitFor("dropped", 30000)) << term.Screen();
    term.Keys("M-x");
    ASSERT_TRUE(term.WaitFor("a key leaves now", 5000)) << term.Screen();
    auto begun = std::chrono::steady_clock::now();
    term.Keys("Space");
    EXPECT_EQ(WaitForExitCode(dir, 2000), "0") << term.Screen();
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - begun)
                    .count();
    EXPECT_LT(took, 1000);
}

// No device could be opened: the reason stands whole however long the device's name, and
// there is no TNC's prompt to wait for.
TEST_F(Line, NoPortOpenedWaitsForNoPromptAndALongDeviceKeepsItsReason) {
    std::string world = "/nonexistent/" + std::string(400, 'a') + ".world";
    std::ofstream(dir + "/TMARK.DEV", std::ios::binary) << "COM1=sim:" << world << "\r\n";
    Tmux term(Command("--com2 /nonexistent/com2 N"), dir);
    ASSERT_TRUE(term.WaitFor("aaaa.world)")) << term.Screen();
    EXPECT_TRUE(term.WaitFor("COM1: the simulator did not start")) << term.Screen();
    ASSERT_TRUE(term.WaitFor("MCOM ON")) << term.Screen();
    ASSERT_TRUE(ClockTicks(term, 3)) << term.Screen();
    EXPECT_EQ(term.Screen().find("Waiting for the TNC's prompt"), std::string::npos)
        << term.Screen();
    term.Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0") << term.Screen();
}
