// tests/tncsim/pty_test.cpp — the tncsim program itself, on its pseudo-terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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
    Simulator sim = Start({});
    ASSERT_FALSE(sim.ptyPath.empty());
    kill(sim.pid, SIGTERM);
    EXPECT_EQ(WaitForExit(sim.pid), 0);
}

TEST_F(SimulatorProgram, RefusesABadWorldFile) {
    fs::path world = dir / "bad.world";
    std::ofstream(world) << "station N0ABC spaceship\n";
    Simulator sim = Start({"--world", world.string()});
    EXPECT_EQ(sim.ptyPath, "");
    EXPECT_EQ(WaitForExit(sim.pid), 2);
}

}  // namespace
}  // namespace tncsim
