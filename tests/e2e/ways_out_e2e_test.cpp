// Every way out of the program from inside its longest-running operations, in a real terminal
// on the bundled simulator: Alt-X where the operation lets the key through, a file error (the
// operation's file on a full file system: it ends the operation, and Alt-X then meets the
// full disk in TMARK.SYS, whose errors end the program), the break signals and the fatal ones.
// After each the terminal is sane, the device is unlocked, the simulator has ended, and every file
// holds what was received up to the end, neither more nor less; TMARK.SYS is whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tmux.h"

namespace {

constexpr const char* World =
    "set mycall N0CALL\n"
    "set connect-delay 0.3\n"
    "set reply-delay 0.2\n"
    "set fail-time 600\n"
    "set tx-scale 0\n"
    "set speed 38400\n"
    "station N0BOX-1 mailbox\n"
    "  prompt ENTER COMMAND: B,J,K,L,R,S, or Help >\n"
    "  message 36 N0CALL N0ABC 01/21/07 10:01:43 Are we ready?\n"
    "  text The rig is on.\n"
    "  fault absent\n"
    "  beacon 8 600\n"
    "station N0BBS files\n"
    "  signon [N0BBS bulletin board]\n"
    "  prompt N0BBS >\n"
    "  file NEWS.TXT\n"
    "  text Hello.\n";

// Fifteen lines: what Alt-X writes back is the same text.
constexpr const char* Config =
    "N0CALL\r\nNOCL\r\nC\r\n30\r\n\r\nbeacon\r\n1\r\n9\r\n1\r\n8\r\n0\r\n2\r\nRM\r\n13\r\n7\r\n";

enum class Way { AltX, FileError, Interrupt, Terminate, HangUp, Quit, Crash };

struct WayOut {
    Way way;
    const char* name;
    int signal;        // sent by pid; 0: none
    const char* code;  // the exit status the shell sees
};

constexpr WayOut Ways[] = {
    {Way::AltX, "Alt-X", 0, "0"},
    {Way::FileError, "file error", 0, "101"},
    {Way::Interrupt, "SIGINT", SIGINT, "255"},
    {Way::Terminate, "SIGTERM", SIGTERM, "255"},
    {Way::HangUp, "SIGHUP", SIGHUP, "255"},
    {Way::Quit, "SIGQUIT", SIGQUIT, "131"},
    {Way::Crash, "SIGSEGV", SIGSEGV, "139"},
};

// One program run: its folder (a small full file system for a file error) and, beside it, the
// folder where the shell leaves the exit status, the terminal's settings and standard error.
struct Run {
    std::string dir, out;
    bool mounted = false;
    std::unique_ptr<Tmux> term;

    explicit Run(bool full) {
        char pattern[] = "/tmp/tidemark-waysout-XXXXXX";
        out = mkdtemp(pattern);
        dir = out + "/run";
        std::filesystem::create_directory(dir);
        if (full)
            mounted =
                Shell("mount -t tmpfs -o size=16k tmpfs " + dir + " 2>&1 && echo ok") == "ok\n";
        std::ofstream(dir + "/TMARK.SYS", std::ios::binary) << Config;
        std::ofstream(dir + "/WAIT.SCR", std::ios::binary) << "C N0NONE\r\n";
        std::ofstream(out + "/test.world") << World;
        // Nothing more fits: the next block written fails.
        if (mounted) Shell("dd if=/dev/zero of=" + dir + "/filler bs=4k >/dev/null 2>&1; sync");
    }
    ~Run() {
        term.reset();
        // The file system is busy until the program's last file has closed.
        if (mounted) WaitUntil([&] { return Shell("umount " + dir + " 2>&1").empty(); }, 5000);
        std::error_code ignored;
        std::filesystem::remove_all(out, ignored);
    }
    void Start() {
        std::string program = std::string(TIDEMARK_BINARY) + " --com1 sim:" + out +
                              "/test.world --com2 /nonexistent N 2>" + out + "/stderr.txt";
        term = std::make_unique<Tmux>(
            "ulimit -c 0; sh -c 'echo $$ > " + out + "/tidemark.pid; exec " + program +
                "'; code=$?; stty -a > " + out + "/stty.txt; echo $code > " + out + "/exit.code",
            dir);
    }
    pid_t Pid() { return static_cast<pid_t>(ReadPid(out + "/tidemark.pid")); }
    std::string File(const std::string& name) { return ReadFile(dir + "/" + name); }
};

// The simulator child of a process, and the pseudo-terminal it holds as COM1 (the one of its
// descriptors that is a pseudo-terminal other than its own terminal on standard input).
pid_t ChildOf(pid_t pid) {
    std::string children =
        ReadFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    return children.empty() ? 0 : static_cast<pid_t>(std::stol(children));
}

std::string DeviceOf(pid_t pid) {
    std::string fds = "/proc/" + std::to_string(pid) + "/fd/";
    std::error_code ignored;
    std::string own = std::filesystem::read_symlink(fds + "0", ignored).string();
    for (const auto& entry : std::filesystem::directory_iterator(fds, ignored)) {
        std::string target = std::filesystem::read_symlink(entry.path(), ignored).string();
        if (target.starts_with("/dev/pts/") && target != own) return target;
    }
    return "";
}

bool Gone(pid_t pid) {
    return WaitUntil([&] { return !Running(pid); }, 3000);
}

// A device as it was when it was looked at. Once a pseudo-terminal has gone its name is given to
// the next one made, maybe another test's: that one is made later.
struct Device {
    std::string path;
    dev_t rdev = 0;
    timespec made{};
};

Device Identify(const std::string& path) {
    Device device{path};
    struct stat s {};
    if (stat(path.c_str(), &s) == 0) {
        device.rdev = s.st_rdev;
        device.made = s.st_ctim;
    }
    return device;
}

bool Same(const Device& a, const Device& b) {
    return a.rdev == b.rdev && a.made.tv_sec == b.made.tv_sec && a.made.tv_nsec == b.made.tv_nsec;
}

// Nobody holds the device's lock: it can be taken (or the device has gone with the simulator).
bool Unlocked(const Device& device) {
    if (!Same(Identify(device.path), device)) return true;
    int fd = open(device.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return true;
    struct stat s {};
    bool same = fstat(fd, &s) == 0 && Same(Device{device.path, s.st_rdev, s.st_ctim}, device);
    bool taken = !same || flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return taken;
}

// One of the long operations: how to get into it and leave it waiting, whether Alt-X gets
// through it, and the file of its own that it writes (on which a file error strikes).
struct Operation {
    const char* name;
    bool (*enter)(Tmux& term, Run& run);
    bool altX;
    const char* file;       // "": writes none
    bool failsOnFullDisk;   // writes that file while it waits
    const char* wholeFile;  // what that file holds once the operation waits; nullptr: not fixed
};

bool WaitingScript(Tmux& term, Run&) {
    term.Keys("C-F7");
    if (!term.WaitFor("Script Name:")) return false;
    term.Literal("wait");
    term.Keys("Enter");
    return term.WaitFor("C N0NONE");
}

bool MailPickUp(Tmux& term, Run&) {
    term.Keys("M-r");
    if (!term.WaitFor("2> CQ\\Beacons Only")) return false;
    term.Literal("2");
    if (!term.WaitFor("[CQ/BE]")) return false;
    term.Keys("C-F4");
    if (!term.WaitFor("[MAIL CAPTURE ON]")) return false;
    // The notice comes 8 s after the simulator's start; the mailbox never answers the connect
    // (the mail file is made once it does).
    return term.WaitFor("CN0BOX-1", 15000);
}

bool AsciiDownload(Tmux& term, Run& run) {
    term.Literal("C N0BBS");
    term.Keys("Enter");
    if (!term.WaitFor("N0BBS >")) return false;
    term.Keys("C-F5");
    if (!term.WaitFor("Download Command:")) return false;
    term.Literal("D NOPE.TXT");
    term.Keys("Enter");
    // No end mark follows the answer: the download goes on waiting. On a full disk its first
    // letter ends the download, and the message about it stands between that and the rest.
    return term.WaitFor(run.mounted ? "ILE NOT FOUND: NOPE.TXT" : "FILE NOT FOUND: NOPE.TXT", 5000);
}

bool EditorUnsaved(Tmux& term, Run&) {
    term.Keys("C-F1");
    if (!term.WaitFor("File Name:")) return false;
    term.Literal("notes.txt");
    term.Keys("Enter");
    if (!term.WaitFor("<ESC> to Exit")) return false;
    term.Literal("words never saved");
    return term.WaitFor("words never saved");
}

bool HeardList(Tmux& term, Run&) {
    term.Keys("M-h");
    return term.WaitFor("Press Any Key to Continue");
}

bool ScreenReview(Tmux& term, Run&) {
    term.Keys("PPage");
    return term.WaitFor("<Q> Quit");
}

void ExpectSaneTerminal(Run& run) {
    std::string modes = " " + ReadFile(run.out + "/stty.txt");
    for (char& c : modes)
        if (c == '\n' || c == ';') c = ' ';
    for (const char* mode : {" icanon ", " echo ", " isig "})
        EXPECT_NE(modes.find(mode), std::string::npos) << mode << " in:" << modes;
}

void RunWayOut(const Operation& op, const WayOut& w) {
    SCOPED_TRACE(std::string(op.name) + ", " + w.name);
    bool fileError = w.way == Way::FileError;
    Run run(fileError);
    if (fileError) {
        ASSERT_TRUE(run.mounted) << "the small file system could not be made";
    }
    run.Start();
    Tmux& term = *run.term;
    ASSERT_TRUE(term.WaitFor("cmd:")) << term.Screen();
    pid_t pid = run.Pid();
    ASSERT_GT(pid, 0);
    pid_t simulator = ChildOf(pid);
    Device device = Identify(DeviceOf(pid));
    EXPECT_GT(simulator, 0);
    EXPECT_NE(device.path, "");
    if (!fileError) {
        term.Keys("M-F1");  // the capture is open throughout
        ASSERT_TRUE(term.WaitFor("[CTD]")) << term.Screen();
    }
    ASSERT_TRUE(op.enter(term, run)) << term.Screen();
    // What the files hold while the operation waits, once the TNC has answered what it sent:
    // they must hold it still at the end. The KAM's prompts come at once; the one reply of a
    // station, the download's, makes its file whole.
    auto own = [&] { return op.file[0] ? run.File(op.file) : ""; };
    if (!fileError && op.wholeFile) {
        EXPECT_TRUE(WaitUntil([&] { return own() == op.wholeFile; }, 5000)) << own();
    }
    if (fileError) {
        // The operation ends with its file and the reason; the program goes on.
        std::string stopped = std::string("stopped: ") + op.file + ": No space left on device";
        EXPECT_TRUE(term.WaitFor(stopped)) << term.Screen();
    }
    std::string files;
    EXPECT_TRUE(WaitUntilSettled([&] { return run.File("CAPTURE.TXT") + '\0' + own(); }, files));
    std::string capture = files.substr(0, files.find('\0'));
    std::string ownFile = files.substr(files.find('\0') + 1);
    if (fileError) {
        // Alt-X meets the full disk in TMARK.SYS: the window names it, and L leaves without it.
        term.Keys("M-x");
        EXPECT_TRUE(term.WaitFor("TMARK.SYS could not be written")) << term.Screen();
        EXPECT_TRUE(term.WaitFor("No space left on device")) << term.Screen();
        term.Literal("l");
    }
    if (w.way == Way::AltX) term.Keys("M-x");
    if (w.signal) {
        ASSERT_EQ(kill(pid, w.signal), 0);
    }
    EXPECT_EQ(WaitForExitCode(run.out), w.code) << term.Screen();
    if (fileError) {
        std::string said = ReadFile(run.out + "/stderr.txt");
        EXPECT_EQ(said.find("TIDEMARK: error 101: TMARK.SYS: "), 0u) << said;
        EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
    }
    ExpectSaneTerminal(run);
    EXPECT_TRUE(Gone(simulator)) << "the simulator " << simulator << " is still there";
    EXPECT_TRUE(Unlocked(device)) << device.path;
    EXPECT_EQ(run.File("TMARK.SYS"), Config);
    // Alt-X ends the operation first: what the TNC answers to that is received too.
    if (w.way == Way::AltX) {
        EXPECT_EQ(run.File("CAPTURE.TXT").find(capture), 0u);
    } else if (!fileError) {
        EXPECT_EQ(run.File("CAPTURE.TXT"), capture);
    }
    if (op.file[0] && !fileError) {
        std::string after = run.File(op.file);
        // Alt-X ends the wait for the connect as a failed one, and the end closes the mail
        // file with its closing line: whole.
        if (w.way == Way::AltX && std::string(op.file) == "MESSAGE.001") {
            EXPECT_EQ(after.find(ownFile), 0u) << after;
            EXPECT_NE(after.find("UNABLE TO CAPTURE MAIL FROM: N0BOX-1"), std::string::npos)
                << after;
            EXPECT_NE(after.find("\rMESSAGE CAPTURE CLOSED "), std::string::npos) << after;
            EXPECT_EQ(after.back(), '\r');
        } else {
            EXPECT_EQ(after, ownFile);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(run.dir + "/notes.txt"));
}

// A tmpfs of a few blocks is mounted for a file error.
bool CanMountSmallFileSystems() {
    return geteuid() == 0;
}

// The ways out of one operation, each in a program of its own, side by side.
void RunEveryWayOut(const Operation& op) {
    std::vector<std::thread> runs;
    for (const WayOut& w : Ways) {
        if (w.way == Way::AltX && !op.altX) continue;
        if (w.way == Way::FileError && !op.failsOnFullDisk) continue;
        if (w.way == Way::FileError && !CanMountSmallFileSystems()) {
            std::printf("[ SKIPPED  ] %s, file error: a small full file system needs root\n",
                        op.name);
            continue;
        }
        runs.emplace_back([&op, &w] { RunWayOut(op, w); });
    }
    for (std::thread& t : runs) t.join();
}

}  // namespace

struct WaysOut : ::testing::Test {};

TEST_F(WaysOut, FromAScriptWaitingForAConnect) {
    RunEveryWayOut({"a script waiting for a connect", WaitingScript, true, "", false, nullptr});
}

TEST_F(WaysOut, FromAMailPickUp) {
    RunEveryWayOut({"a mail pick-up", MailPickUp, true, "MESSAGE.001", false, nullptr});
}

TEST_F(WaysOut, FromAnAsciiDownload) {
    RunEveryWayOut({"an ASCII download", AsciiDownload, true, "NOPE.TXT", true,
                    "FILE NOT FOUND: NOPE.TXT\r\nN0BBS >\r\n"});
}

TEST_F(WaysOut, FromTheEditorWithUnsavedText) {
    RunEveryWayOut({"the editor with unsaved text", EditorUnsaved, false, "", false, nullptr});
}

TEST_F(WaysOut, FromTheHeardList) {
    RunEveryWayOut({"the heard list", HeardList, true, "", false, nullptr});
}

TEST_F(WaysOut, FromAScreenReview) {
    RunEveryWayOut({"a screen review", ScreenReview, false, "", false, nullptr});
}

// The exit names a TMARK.SYS it cannot write while the screen still stands; once space is
// freed, T tries again and the file holds the serial number set during the run.
TEST(WaysOutOfAFullDisk, TheWriteBackIsTriedAgainOnceSpaceIsFreed) {
    if (!CanMountSmallFileSystems()) GTEST_SKIP() << "a small full file system needs root";
    ::Run run(true);
    ASSERT_TRUE(run.mounted) << "the small file system could not be made";
    run.Start();
    Tmux& term = *run.term;
    ASSERT_TRUE(term.WaitFor("cmd:")) << term.Screen();
    term.Keys("M-n");
    ASSERT_TRUE(term.WaitFor("COUNTER (Y/N)?")) << term.Screen();
    term.Literal("y");
    ASSERT_TRUE(term.WaitFor("Starting S/N:")) << term.Screen();
    term.Literal("500");
    term.Keys("Enter");
    ASSERT_TRUE(term.WaitFor("Is that Correct")) << term.Screen();
    term.Literal("y");
    term.Keys("Enter");
    ASSERT_TRUE(term.WaitForGone("Is that Correct")) << term.Screen();
    term.Keys("M-x");
    ASSERT_TRUE(term.WaitFor("TMARK.SYS could not be written")) << term.Screen();
    EXPECT_TRUE(term.WaitFor("No space left on device")) << term.Screen();
    EXPECT_TRUE(term.WaitFor("T: try again   L: leave without it")) << term.Screen();
    EXPECT_EQ(run.File("TMARK.SYS"), Config);  // the old file whole
    term.Literal("t");                         // still full: asked again
    ASSERT_TRUE(term.WaitFor("TMARK.SYS could not be written")) << term.Screen();
    std::filesystem::remove(run.dir + "/filler");
    term.Literal("t");
    EXPECT_EQ(WaitForExitCode(run.out), "0") << term.Screen();
    std::string written = Config;
    written.replace(written.rfind("\r\n7\r\n"), 5, "\r\n500\r\n");
    EXPECT_EQ(run.File("TMARK.SYS"), written);
    EXPECT_EQ(ReadFile(run.out + "/stderr.txt"), "");
    ExpectSaneTerminal(run);
}

// A simulator stopped by a signal reads nothing and cannot act on the request to end: the exit
// still ends it, and the program, rather than waiting on it for ever.
TEST(WaysOutOfAStoppedSimulator, AltXEndsTheProgramAndTheSimulator) {
    ::Run run(false);
    run.Start();
    Tmux& term = *run.term;
    ASSERT_TRUE(term.WaitFor("cmd:")) << term.Screen();
    pid_t simulator = ChildOf(run.Pid());
    ASSERT_GT(simulator, 0);
    ASSERT_EQ(kill(simulator, SIGSTOP), 0);
    term.Keys("M-x");
    std::string code = WaitForExitCode(run.out, 15000);
    if (code.empty()) kill(simulator, SIGCONT);  // let the program go
    EXPECT_EQ(code, "0") << term.Screen();
    EXPECT_TRUE(Gone(simulator)) << "the simulator " << simulator << " is still there";
    ExpectSaneTerminal(run);
}
