// The program's transmitter on a real pseudo-terminal: each character takes its time.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pty.h"
#include "tmux.h"

namespace {

struct Arrival {
    double Ms;  // since the first byte
    char Byte;
};

// Reads what the program sends, each byte with the time it was read, until the text has come.
std::vector<Arrival> ReadTimed(int fd, const std::string& until, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    std::vector<Arrival> got;
    std::string text;
    Clock::time_point first{}, deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (text.find(until) == std::string::npos && Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) != 1) continue;
        char buffer[256];
        ssize_t n = read(fd, buffer, sizeof buffer);
        Clock::time_point now = Clock::now();
        if (got.empty()) first = now;
        for (ssize_t i = 0; i < n; ++i) {
            got.push_back(
                {std::chrono::duration<double, std::milli>(now - first).count(), buffer[i]});
            text += buffer[i];
        }
    }
    return got;
}

}  // namespace

// At 1,200 baud "MONITOR OFF" and its carriage return take 100 ms on the wire, and the 500 ms
// pause after them begins when the last has gone out. Only lower bounds are asserted: a busy
// machine can make the bytes late, never early. (Written in one go, the line would come in one
// read, and the pause would end 500 ms after the line's first byte.)
TEST(Transmitter, APeerOnAPseudoTerminalSeesTheWiresPace) {
    char pattern[] = "/tmp/tidemark-wire-XXXXXX";
    std::string dir = mkdtemp(pattern);
    std::ofstream(dir + "/TMARK.SYS", std::ios::binary)
        << "N0CALL\r\nNOCL\r\nC\r\n30\r\n\r\nbeacon\r\n1\r\n4\r\n1\r\n8\r\n0\r\n2\r\nR\r\n13\r\n"
           "27\r\n";
    TestPty tnc;
    {
        Tmux term(std::string(TIDEMARK_BINARY) + " --com1 " + tnc.Path +
                      " --com2 /nonexistent/com2 N; echo $? > exit.code",
                  dir);
        std::vector<Arrival> got = ReadTimed(tnc.Master, "\x03X", 10000);
        std::string text;
        for (const Arrival& a : got) text += a.Byte;
        ASSERT_EQ(text.substr(0, 14), "MONITOR OFF\r\x03X");
        EXPECT_GE(got[11].Ms - got[0].Ms, 50.0);
        EXPECT_GE(got[12].Ms - got[0].Ms, 450.0 + 91.0);
        tnc.Write("\r\ncmd:");
        ASSERT_TRUE(tnc.ReadUntil("HE ON\r"));
        term.Keys("M-x");
        EXPECT_EQ(WaitForExitCode(dir), "0");
    }
    std::filesystem::remove_all(dir);
}
