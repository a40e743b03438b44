// Keys in a real xterm as Debian ships it: Meta sets the eighth bit, and in a UTF-8 locale the
// terminal sends Alt-X as "ø". The program asks for Escape with Meta while it runs, so that Alt
// works as in tmux, and the terminal has its own setting back afterwards, however the program
// ended. The xterm runs on a virtual X display of its own; the keys come from xdotool.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pty.h"
#include "tmux.h"

namespace {

constexpr const char* Station =
    "N0CALL\r\nNOCL\r\nC\r\n30\r\n\r\nbeacon\r\n1\r\n9\r\n1\r\n8\r\n0\r\n2\r\nR\r\n13\r\n27\r\n";

bool Installed(const char* program) {
    return Shell(std::string("command -v ") + program + " >/dev/null && echo yes") == "yes\n";
}

// A program the test starts and ends by its process id.
struct Child {
    pid_t Pid = -1;
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { End(); }
    void End() {
        if (Pid <= 0) return;
        kill(Pid, SIGTERM);
        int status = 0;
        waitpid(Pid, &status, 0);
        Pid = -1;
    }
};

// Starts argv with extra environment in a directory; the output of fdOut (when >= 0) becomes
// descriptor 3 of the child, and everything else it writes goes nowhere.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& directory, int fdOut = -1) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    if (chdir(directory.c_str()) != 0) _exit(127);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (fdOut >= 0) {
        dup2(fdOut, 3);
    }
    for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

struct Xterm : ::testing::Test {
    std::string dir;
    std::unique_ptr<TestPty> tnc = std::make_unique<TestPty>();
    Child server, terminal;
    std::string display;
    std::string window;

    void SetUp() override {
        for (const char* program : {"Xvfb", "xterm", "xdotool", "setxkbmap"})
            if (!Installed(program))
                GTEST_SKIP() << program << " is not installed (scripts/setup.sh installs it)";
        char pattern[] = "/tmp/tidemark-xterm-XXXXXX";
        dir = mkdtemp(pattern);
        std::ofstream(dir + "/TMARK.SYS", std::ios::binary) << Station;
        // The server picks a free display number itself and writes it on descriptor 3.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        server.Pid =
            Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "800x600x24", "-nolisten", "tcp"}, {},
                  dir, fds[1]);
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "the virtual display did not start";
        display = ":" + number;
        // A layout with é on a key of its own: xdotool would otherwise lend é a spare key code
        // just before pressing it, and an xterm that has not yet seen the new map types nothing.
        ASSERT_EQ(Shell("DISPLAY=" + display + " setxkbmap fr && echo set"), "set\n")
            << "the virtual display took no French layout";
    }
    void TearDown() override {
        terminal.End();
        // The shell of the ended terminal may still be writing its last files there.
        if (!dir.empty())
            WaitUntil(
                [&] {
                    std::error_code error;
                    std::filesystem::remove_all(dir, error);
                    return !error;
                },
                5000);
    }
    std::string Xdotool(const std::string& arguments) {
        return Shell("DISPLAY=" + display + " timeout 10 xdotool " + arguments);
    }

    // The program in a default xterm (with the options given) on the TNC's line, in a UTF-8
    // locale. After it, the shell writes its exit status, then reads the next two bytes the
    // terminal sends into after.bin.
    void Start(const std::vector<std::string>& options = {}) {
        std::string program =
            std::string(TIDEMARK_BINARY) + " --com1 " + tnc->Path + " --com2 /nonexistent/com2 N";
        std::string script = "ulimit -c 0; " + RecordingPid(program, "tidemark.pid") +
                             "; echo $? > exit.code; stty raw -echo; head -c 2 > after.bin";
        std::vector<std::string> argv = {"xterm", "-geometry", "80x25"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), {"-e", "sh", "-c", script});
        terminal.Pid = Spawn(argv, {"DISPLAY=" + display, "LANG=C.UTF-8", "LC_ALL=C.UTF-8"}, dir);
        window = Xdotool("search --sync --onlyvisible --pid " + std::to_string(terminal.Pid));
        window = window.substr(0, window.find('\n'));
        ASSERT_FALSE(window.empty()) << "no xterm window";
        // No window manager: the keyboard goes to the window under the pointer.
        Xdotool("mousemove --window " + window + " 40 40");
        ASSERT_TRUE(tnc->ReadUntil("\x03X\r")) << tnc->Received;
        tnc->Write("\r\ncmd:");
        // The last line of the start: the main loop takes keys from here on.
        ASSERT_TRUE(tnc->ReadUntil("MCOM ON\rMONITOR ON\r")) << tnc->Received;
    }
    // Presses a key (xdotool's words) until what it does has arrived. On a display without a
    // window manager the X server now and then loses a key pressed into a new xterm, with no
    // program behind it at all (seen about once in thirty with a plain byte recorder), so one
    // press is no proof of what the program does with a key. Each press is given eachMs.
    bool PressUntil(const std::string& xdotoolKeys, int eachMs,
                    const std::function<bool(int)>& arrived) {
        return WaitUntil(
            [&] {
                Xdotool(xdotoolKeys);
                return arrived(eachMs);
            },
            4 * eachMs);
    }
    pid_t ProgramPid() { return static_cast<pid_t>(ReadPid(dir + "/tidemark.pid")); }

    // What the terminal sent once the program had ended: xterm's own Meta, the eighth bit of
    // "x" as UTF-8, when its setting was put back.
    std::string AfterTheProgram() {
        for (int waited = 0; waited < 5000; waited += 100) {
            Xdotool("key alt+x");
            SleepMs(100);
            std::string after = ReadFile(dir + "/after.bin");
            if (after.size() >= 2) return after;
        }
        return ReadFile(dir + "/after.bin");
    }
};

}  // namespace

TEST_F(Xterm, AltKeysWorkAndATypedLetterReachesTheTncAsItsPcCode) {
    Start();
    size_t from = tnc->Received.size();
    EXPECT_TRUE(
        PressUntil("type é", 1000, [&](int ms) { return tnc->ReadUntil("\x82", ms, from); }))
        << "é is 82h on the PC; the TNC got " << testing::PrintToString(tnc->Received.substr(from));
    EXPECT_EQ(tnc->Received.substr(from).find_first_not_of('\x82'), std::string::npos)
        << "é sends only its PC code: " << testing::PrintToString(tnc->Received.substr(from));
    from = tnc->Received.size();
    EXPECT_TRUE(PressUntil("key alt+x", 4000, [&](int ms) {
        return !WaitForExitCode(dir, ms).empty();
    })) << "Alt-X ends the program";
    EXPECT_EQ(WaitForExitCode(dir), "0");
    // Nothing of an Alt key went to the TNC as a letter: è is 8Ah, and ø is none of the PC's.
    EXPECT_EQ(tnc->Received.find('\x8A', from), std::string::npos);
    EXPECT_EQ(AfterTheProgram(), "\xC3\xB8");
}

TEST_F(Xterm, TheTerminalsOwnMetaComesBackAtEveryEnd) {
    struct Case {
        const char* how;
        int signal;
        const char* code;
    };
    for (Case c : {Case{"SIGTERM", SIGTERM, "255"}, {"SIGQUIT", SIGQUIT, "131"}}) {
        SCOPED_TRACE(c.how);
        Start();
        pid_t pid = ProgramPid();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, c.signal), 0);
        EXPECT_EQ(WaitForExitCode(dir), c.code);
        EXPECT_EQ(AfterTheProgram(), "\xC3\xB8");
        // A new terminal and line for the next case.
        terminal.End();
        tnc = std::make_unique<TestPty>();
        std::filesystem::remove(dir + "/exit.code");
        std::filesystem::remove(dir + "/after.bin");
        std::filesystem::remove(dir + "/tidemark.pid");
    }
}

// xterm brackets its paste once asked. Told to leave control characters in a paste (it takes
// them out by default), its Shift-Insert pastes the cut buffer with its Escape, which reaches the
// TNC as the byte 1Bh and runs no Alt-X.
TEST_F(Xterm, APasteWithAnEscapeReachesTheTncAsText) {
    if (!Installed("xprop"))
        GTEST_SKIP() << "xprop is not installed (scripts/setup.sh installs it)";
    Start({"-xrm", "XTerm*allowPasteControls: true"});
    ASSERT_EQ(Shell("DISPLAY=" + display +
                    " xprop -root -format CUT_BUFFER0 8s -set CUT_BUFFER0 'hello \033x world' && "
                    "echo set"),
              "set\n");
    size_t from = tnc->Received.size();
    EXPECT_TRUE(PressUntil("key shift+Insert", 2000, [&](int ms) {
        return tnc->ReadUntil("hello \x1bx world", ms, from);
    })) << testing::PrintToString(tnc->Received.substr(from));
    EXPECT_TRUE(WaitForExitCode(dir, 0).empty()) << "the Escape in the paste ran no Alt-X";
    EXPECT_TRUE(PressUntil("key alt+x", 4000, [&](int ms) {
        return !WaitForExitCode(dir, ms).empty();
    })) << "Alt-X ends the program";
    EXPECT_EQ(WaitForExitCode(dir), "0");
}
