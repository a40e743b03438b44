// Signals in a real terminal: the break signals end the program wherever it waits, the fatal
// ones kill it by their own default action, and either way the terminal is given back sane.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "peers.h"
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

namespace {

// The whole picture but the clock (row 1, columns 10-17), which ticks while a test looks: row 1
// as text, rows 2-25 with their colours.
std::string Picture(Tmux& term) {
    std::string first = term.Row(1);
    if (first.size() >= 17) first.replace(9, 8, 8, '.');
    return first + "\n" + term.Cells(2, 25);
}

// Waits until the picture holds still for a moment (nothing more is being drawn); returns it.
std::string SettledPicture(Tmux& term) {
    std::string last = Picture(term);
    for (int waited = 0; waited < 5000; waited += 100) {
        SleepMs(100);
        std::string now = Picture(term);
        if (now == last) return now;
        last = now;
    }
    return last;
}

bool WaitForPicture(Tmux& term, const std::string& wanted, int timeoutMs = 5000) {
    for (int waited = 0; waited <= timeoutMs; waited += 50) {
        if (Picture(term) == wanted) return true;
        SleepMs(50);
    }
    return false;
}

// The state letter of /proc/PID/stat: 'T' while the process is stopped.
char ProcessState(pid_t pid) {
    std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

bool WaitForState(pid_t pid, bool stopped, int timeoutMs = 5000) {
    for (int waited = 0; waited <= timeoutMs; waited += 20) {
        if ((ProcessState(pid) == 'T') == stopped) return true;
        SleepMs(20);
    }
    return false;
}

std::string PaneTty(Tmux& term) {
    std::string tty = Shell("tmux -L " + term.Socket + " display -p -t 0 '#{pane_tty}'");
    return tty.substr(0, tty.find('\n'));
}

}  // namespace

// Stopped where no shell takes the terminal (SIGSTOP, which no program can refuse), while the
// program is stopped something else writes on its terminal and sets the terminal's ordinary
// modes; after SIGCONT the whole screen is the program's again and keys reach the TNC.
TEST_F(Signals, AfterAStopAndContinueTheWholeScreenIsPaintedAgain) {
    WriteConfiguration(Station);
    auto term = Start();
    AnswerStartUp();
    ASSERT_TRUE(term->WaitFor("NO CARRIER (COM1)")) << term->Screen();
    tnc->Write("a line from the TNC\r\n");
    ASSERT_TRUE(term->WaitFor("a line from the TNC")) << term->Screen();
    std::string before = SettledPicture(*term);
    pid_t pid = ProgramPid();
    ASSERT_GT(pid, 0);

    ASSERT_EQ(kill(pid, SIGSTOP), 0);
    ASSERT_TRUE(WaitForState(pid, true)) << ProcessState(pid);
    std::string tty = PaneTty(*term);
    Shell("printf '\\033[H\\033[2Jscribbled over' > " + tty + "; stty sane -F " + tty);
    ASSERT_TRUE(term->WaitFor("scribbled over")) << term->Screen();

    ASSERT_EQ(kill(pid, SIGCONT), 0);
    EXPECT_TRUE(WaitForPicture(*term, before)) << Picture(*term) << "\nwanted:\n" << before;
    tnc->Received.clear();
    term->Literal("k");  // raw again: the key goes to the TNC at once, without Enter
    EXPECT_TRUE(tnc->ReadUntil("k", 3000)) << tnc->Received;
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
    ExpectSaneTerminal();
}

// A shell's job control: stopped by SIGTSTP (kill -TSTP, a suspend) the program first gives the
// terminal back as it found it; stopped by SIGSTOP it cannot, and the shell takes it as it is.
// Either way the shell's fg gives the program back the terminal and the whole picture it had.
TEST_F(Signals, AfterAShellsFgTheWholeScreenIsBack) {
    struct Case {
        int signal;
        const char* name;
        bool givesBack;
    };
    for (Case c : {Case{SIGTSTP, "SIGTSTP", true}, {SIGSTOP, "SIGSTOP", false}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        tnc = std::make_unique<TestPty>();
        WriteConfiguration(Station);
        std::string program =
            std::string(TIDEMARK_BINARY) + " --com1 " + tnc->Path + " --com2 /nonexistent/com2 N";
        Tmux term("env HISTFILE=/dev/null PS1='shell$ ' bash --norc --noprofile -i", dir);
        ASSERT_TRUE(term.WaitFor("shell$")) << term.Screen();
        term.Literal("sh -c 'echo $$ > tidemark.pid; exec " + program + "'");
        term.Keys("Enter");
        AnswerStartUp();
        ASSERT_TRUE(term.WaitFor("NO CARRIER (COM1)")) << term.Screen();
        tnc->Write("a line from the TNC\r\n");
        ASSERT_TRUE(term.WaitFor("a line from the TNC")) << term.Screen();
        std::string before = SettledPicture(term);
        pid_t pid = ProgramPid();
        ASSERT_GT(pid, 0);

        ASSERT_EQ(kill(pid, c.signal), 0);
        ASSERT_TRUE(term.WaitFor("Stopped")) << term.Screen();
        // The exit status of the job once fg has brought it back and it has ended.
        term.Literal("stty -a > stty.txt; fg; echo $? > exit.code");
        term.Keys("Enter");
        EXPECT_TRUE(WaitForPicture(term, before)) << Picture(term) << "\nwanted:\n" << before;
        if (c.givesBack) ExpectSaneTerminal();  // what the shell had while the program stopped
        // Back from the stop the program sleeps again: over two seconds of its clock on row 1 it
        // takes a small share of a core, not all of one.
        auto clock = [&] { return term.Row(1).substr(9, 8); };
        auto nextTick = [&] {
            std::string shown = clock();
            return WaitUntil([&] { return clock() != shown; }, 3000);
        };
        ASSERT_TRUE(nextTick()) << term.Screen();
        long ticksBefore = CpuTicks(pid);
        auto begun = std::chrono::steady_clock::now();
        for (int second = 0; second < 2; ++second) ASSERT_TRUE(nextTick()) << term.Screen();
        std::chrono::duration<double> awake = std::chrono::steady_clock::now() - begun;
        double percent = static_cast<double>(CpuTicks(pid) - ticksBefore) * 100 /
                         (awake.count() * static_cast<double>(sysconf(_SC_CLK_TCK)));
        EXPECT_LT(percent, 20.0);

        tnc->Received.clear();
        term.Literal("k");
        EXPECT_TRUE(tnc->ReadUntil("k", 3000)) << tnc->Received;
        term.Keys("M-x");
        EXPECT_EQ(WaitForExitCode(dir), "0");
    }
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
                   {"--list --system-root", "tidemark: --system-root needs a value", 2},
                   {"--frobnicate", "tidemark: unknown option --frobnicate", 2},
                   {"--drive ZZ=/tmp", "tidemark: --drive ZZ=/tmp: not a drive", 2},
                   {"--drive 1=/tmp", "tidemark: --drive 1=/tmp: not a drive", 2},
                   {"--drive C=", "tidemark: --drive C=: not a drive", 2},
                   {"-h", "Usage: tidemark [options] [M] [N]", 0},
                   {"--help", "Usage: tidemark [options] [M] [N]", 0}}) {
        SCOPED_TRACE(c.arguments);
        std::string out = Shell(std::string(TIDEMARK_BINARY) + " " + c.arguments +
                                " </dev/null 2>&1; echo \"exit $?\"");
        EXPECT_EQ(out.find(c.said), 0u) << out;
        EXPECT_NE(out.find("exit " + std::to_string(c.code) + "\n"), std::string::npos) << out;
    }
}

// What the program prints and ends with must have been written: into a device that takes
// nothing, the exit code says so, and standard error gives the reason.
TEST_F(Signals, OutputThatCannotBeWrittenEndsWithAnError) {
    for (const std::string& arguments : {std::string("--help"), std::string("--version"),
                                         std::string("--list"), "--list " + tnc->Path}) {
        SCOPED_TRACE(arguments);
        std::string out = Shell(std::string(TIDEMARK_BINARY) + " " + arguments +
                                " </dev/null 2>&1 >/dev/full; echo \"exit $?\"");
        EXPECT_EQ(out, "tidemark: standard output: No space left on device\nexit 1\n");
    }
}

// A terminal that goes away without a SIGHUP reaching the program (its pty closed while another
// process, su say, holds the session) ends the program as a hang-up does, in the main program
// and in the set-up alike, rather than leaving it asleep for keys that never come.
TEST_F(Signals, ATerminalClosedWithoutAHangUpEndsTheProgramAsOne) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        const char* shown;  // the program is at its keys once its screen shows this
    };
    const std::string com2 = "/nonexistent/com2";
    for (const Case& c :
         {Case{"the main program", {"--com1", tnc->Path, "--com2", com2, "N"}, "OWLS"},
          Case{"the set-up", {"--setup", "--system-root", "/nonexistent"}, "Set-up"}}) {
        SCOPED_TRACE(c.what);
        WriteConfiguration(Station);
        TestPty screen;
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        ASSERT_EQ(ioctl(screen.Master, TIOCSWINSZ, &size), 0);
        std::vector<char*> argv{const_cast<char*>(TIDEMARK_BINARY)};
        for (const std::string& a : c.arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // A session of its own without a controlling terminal: no SIGHUP reaches it.
            setsid();
            int fd = open(screen.Path.c_str(), O_RDWR | O_NOCTTY);
            if (fd < 0 || chdir(dir.c_str()) != 0) _exit(127);
            for (int to : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(fd, to);
            setenv("TERM", "xterm", 1);
            execv(TIDEMARK_BINARY, argv.data());
            _exit(127);
        }
        if (c.arguments[0] == "--com1") AnswerStartUp();
        EXPECT_TRUE(screen.ReadUntil(c.shown)) << screen.Received;
        close(screen.Master);
        close(screen.Slave);
        screen.Master = screen.Slave = -1;
        int status = 0;
        bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10000);
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        EXPECT_TRUE(ended);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 255) << status;
        tnc = std::make_unique<TestPty>();
    }
}
