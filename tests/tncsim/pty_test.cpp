// tests/tncsim/pty_test.cpp — the tncsim program itself, on its pseudo-terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "line_settings.h"
#include "sim_log.h"

namespace tncsim {
namespace {

namespace fs = std::filesystem;

// The program is built next to the tests.
fs::path SimulatorBinary() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "tncsim";
}

struct Simulator {
    pid_t pid = -1;
    std::string ptyPath;
};

// Starts tncsim with the arguments and reads the pty path from its first line.
Simulator Start(const std::vector<std::string>& args) {
    Simulator sim;
    int out[2];
    if (pipe(out) != 0) return sim;
    sim.pid = fork();
    if (sim.pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        std::string binary = SimulatorBinary();
        argv.push_back(binary.data());
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') sim.ptyPath += c;
    close(out[0]);
    return sim;
}

// Reads from fd until the text has arrived; gives up after a generous while so that a broken
// simulator fails the test instead of hanging it.
std::string ReadUntil(int fd, const std::string& text) {
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char buffer[256];
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) got.append(buffer, n);
        }
    }
    return got;
}

// The exit status, or -1 when the program does not end.
int WaitForExit(pid_t pid) {
    for (int i = 0; i < 1000; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

class SimulatorProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(SimulatorBinary())) GTEST_SKIP() << "tncsim is not built";
        dir = fs::temp_directory_path() / ("tncsim_test_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    fs::path dir;
};

TEST_F(SimulatorProgram, SpeaksOnItsPtyLogsBothWaysAndEndsWhenThePeerCloses) {
    fs::path log = dir / "sim.log";
    fs::path link = dir / "kam";
    Simulator sim = Start({"--log", log.string(), "--link", link.string()});
    ASSERT_TRUE(sim.ptyPath.starts_with("/dev/pts/")) << sim.ptyPath;
    EXPECT_EQ(fs::read_symlink(link), sim.ptyPath);

    int fd = open(link.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    const std::string typed = "ECHO OFF\rMONITOR OFF\r";
    ASSERT_EQ(write(fd, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    std::string answer = ReadUntil(fd, "\r\ncmd:\r\ncmd:");
    EXPECT_EQ(answer, "ECHO OFF\r\ncmd:\r\ncmd:");
    close(fd);
    EXPECT_EQ(WaitForExit(sim.pid), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));

    std::vector<LogRecord> records = ReadLog(log.string());
    EXPECT_EQ(LogBytes(records, LogDirection::FromTerminal), typed);
    EXPECT_EQ(LogBytes(records, LogDirection::ToTerminal), answer);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().direction, LogDirection::FromTerminal);
    for (size_t i = 1; i < records.size(); ++i) {
        EXPECT_LE(records[i - 1].milliseconds, records[i].milliseconds);
    }
}

TEST_F(SimulatorProgram, EndsOnSigtermBeforeAnyPeerCame) {
    // The signal comes the moment the path has been read: the handler is already in place.
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        Simulator sim = Start({});
        ASSERT_FALSE(sim.ptyPath.empty());
        kill(sim.pid, SIGTERM);
        EXPECT_EQ(WaitForExit(sim.pid), 0);
    }
}

TEST_F(SimulatorProgram, LinkReplacesOnlyASymbolicLink) {
    struct Case {
        const char* there;  // what stands at the link's path before the start
        bool starts;
    };
    for (Case c : {Case{"nothing", true},
                   {"dangling link", true},
                   {"link to a file", true},
                   {"file", false},
                   {"directory", false}}) {
        SCOPED_TRACE(c.there);
        fs::path link = dir / "kam";
        fs::path data = dir / "data.txt";
        fs::remove_all(link);
        std::ofstream(data) << "keep me";
        std::string there = c.there;
        if (there == "dangling link") fs::create_symlink(dir / "gone", link);
        if (there == "link to a file") fs::create_symlink(data, link);
        if (there == "file") std::ofstream(link) << "keep me";
        if (there == "directory") fs::create_directory(link);
        Simulator sim = Start({"--link", link.string()});
        if (!c.starts) {
            EXPECT_EQ(sim.ptyPath, "");
            EXPECT_EQ(WaitForExit(sim.pid), 1);
            EXPECT_FALSE(fs::is_symlink(link));
            if (there == "file") {
                std::ifstream in(link);
                std::string content((std::istreambuf_iterator<char>(in)), {});
                EXPECT_EQ(content, "keep me");
            }
            continue;
        }
        ASSERT_FALSE(sim.ptyPath.empty());
        EXPECT_EQ(fs::read_symlink(link), sim.ptyPath);
        kill(sim.pid, SIGTERM);
        EXPECT_EQ(WaitForExit(sim.pid), 0);
        EXPECT_FALSE(fs::exists(fs::symlink_status(link))) << "its own link goes with it";
        EXPECT_TRUE(fs::exists(data));
    }
}

TEST_F(SimulatorProgram, LeavesALinkThatNoLongerPointsAtItsPty) {
    fs::path link = dir / "kam";
    Simulator sim = Start({"--link", link.string()});
    ASSERT_FALSE(sim.ptyPath.empty());
    fs::remove(link);
    fs::create_symlink("/dev/null", link);
    kill(sim.pid, SIGTERM);
    EXPECT_EQ(WaitForExit(sim.pid), 0);
    EXPECT_EQ(fs::read_symlink(link), "/dev/null");
}

// Sets the terminal side of the line as a terminal program does.
void SetLine(int fd, int baud, const char* frame) {
    LineSettings line;
    line.baud = baud;
    ASSERT_TRUE(ParseFrame(frame, line));
    termios t{};
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    ToTermios(line, t);
    int result = tcsetattr(fd, TCSANOW, &t);
    // A pseudo-terminal stays at 8 bits without parity, and the C library then says EINVAL,
    // though the rest was set.
    if (line.dataBits == 8 && line.parity == LineParity::None) {
        ASSERT_EQ(result, 0) << std::strerror(errno);
    }
}

// What arrives within ms.
std::string ReadFor(int fd, int ms) {
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 20) > 0) {
            char buffer[256];
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) got.append(buffer, n);
        }
    }
    return got;
}

size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST_F(SimulatorProgram, GarblesBothWaysWhileTheLineIsSetOtherwise) {
    struct Case {
        int baud;
        const char* frame;
        const char* noted;  // the log's note of the line, behind "# line "
        bool garbled;
    };
    for (Case c : {Case{9600, "8N1", "9600 8N1, the KAM at 1200 8N1: garbled", true},
                   {300, "8N1", "300 8N1, the KAM at 1200 8N1: garbled", true},
                   // One stop bit or two: a receiver checks only the first.
                   {1200, "8N2", "1200 8N2, the KAM at 1200 8N1", false},
                   // A pseudo-terminal keeps no data bits or parity: taken as the device's.
                   {1200, "7E1", "1200 8N1, the KAM at 1200 8N1", false}}) {
        SCOPED_TRACE(c.noted);
        fs::path world = dir / "line.world";
        std::ofstream(world) << "traffic 0.2 0.2 N0XYZ>N0ABC I Good evening\n";
        fs::path log = dir / "line.log";
        Simulator sim = Start({"--world", world.string(), "--log", log.string()});
        ASSERT_FALSE(sim.ptyPath.empty());
        int fd = open(sim.ptyPath.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        // Nothing set: the line starts out at the device's own 1200 8N1.
        EXPECT_NE(ReadUntil(fd, "Good evening\r\n").find("Good evening"), std::string::npos);

        SetLine(fd, c.baud, c.frame);
        const std::string typed = "MYCALL\r";
        ASSERT_EQ(write(fd, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
        usleep(300000);
        tcflush(fd, TCIFLUSH);  // what the device sent before it saw the change
        std::string there = ReadFor(fd, 1000);
        EXPECT_EQ(there.find("Good evening") == std::string::npos, c.garbled) << there;

        SetLine(fd, 1200, "8N1");
        ASSERT_EQ(write(fd, "\r", 1), 1);  // ends whatever the garble left on the command line
        ASSERT_EQ(write(fd, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
        std::string clean = ReadUntil(fd, "MYCALL N0CALL\r\ncmd:");
        EXPECT_NE(clean.find("MYCALL N0CALL\r\ncmd:"), std::string::npos) << clean;
        close(fd);
        EXPECT_EQ(WaitForExit(sim.pid), 0);

        // The first MYCALL reached the device garbled, the second as typed; the log notes the
        // settings as they changed.
        std::string received = LogBytes(ReadLog(log.string()), LogDirection::FromTerminal);
        EXPECT_EQ(CountOf(received, typed), c.garbled ? 1u : 2u) << received;
        std::ifstream in(log);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(text.find("# line " + std::string(c.noted) + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("# line 1200 8N1, the KAM at 1200 8N1\n"), std::string::npos) << text;
    }
}

TEST_F(SimulatorProgram, RefusesABadWorldFile) {
    fs::path world = dir / "bad.world";
    std::ofstream(world) << "station N0ABC spaceship\n";
    Simulator sim = Start({"--world", world.string()});
    EXPECT_EQ(sim.ptyPath, "");
    EXPECT_EQ(WaitForExit(sim.pid), 2);
}

// A hostile world's line goes away under the terminal program: the pseudo-terminal is closed.
TEST_F(SimulatorProgram, AHostileLineHangsUpUnderItsPeer) {
    fs::path world = dir / "hostile.world";
    std::ofstream(world) << "hostile hangup 0.3\n";
    fs::path log = dir / "sim.log";
    Simulator sim = Start({"--world", world.string(), "--log", log.string()});
    ASSERT_TRUE(sim.ptyPath.starts_with("/dev/pts/")) << sim.ptyPath;
    int fd = open(sim.ptyPath.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "ECHO OFF\r", 9), 9);
    EXPECT_EQ(ReadUntil(fd, "cmd:"), "ECHO OFF\r\ncmd:");
    EXPECT_EQ(WaitForExit(sim.pid), 0) << "the simulator ends while its peer still holds the line";
    struct pollfd p = {fd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1);
    EXPECT_TRUE(p.revents & POLLHUP) << "the peer sees the line gone";
    close(fd);
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("hangs up: the line is gone"), std::string::npos) << text;
}

}  // namespace
}  // namespace tncsim
