// tests/host/lines/linux_serial_test.cpp — a host serial device, played by a pseudo-terminal
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "host/lines/linux_serial.h"
#include "rig/sim_host.h"

namespace {

// The far side of a pseudo-terminal stands for the TNC; the time the line goes by is virtual.
struct SerialLinux : ::testing::Test {
    SimHost host{0};
    int master = -1, slave = -1;
    char path[128] = {};
    char reason[100] = {};

    void SetUp() override {
        ASSERT_EQ(openpty(&master, &slave, path, nullptr, nullptr), 0);
        // Keep the slave open so that the line does not hang up between the program's reads.
    }
    void TearDown() override {
        CloseLinuxSerial(Port::Com1);
        CloseLinuxSerial(Port::Com2);
        close(master);
        close(slave);
    }
    std::string ReadMaster() {
        std::string text;
        pollfd p{master, POLLIN, 0};
        while (poll(&p, 1, 100) == 1) {
            char buffer[64];
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<size_t>(n));
        }
        return text;
    }
};

TEST_F(SerialLinux, BytesGoBothWaysUnchanged) {
    SerialLine* line = OpenLinuxSerial(Port::Com1, path, reason, sizeof reason);
    ASSERT_NE(line, nullptr) << reason;
    EXPECT_GE(line->PollFd(), 0);
    uint8_t none[4];
    EXPECT_EQ(line->Read(none, 4), 0);  // nothing there: no waiting

    const std::string out = "MYCALL W1AW\r\x03X\n\x11\x13\xff";
    EXPECT_TRUE(line->CanWrite());
    for (char c : out) line->Write(static_cast<uint8_t>(c));
    EXPECT_EQ(ReadMaster(), out);  // raw: no CR/LF mapping, no flow control

    const std::string in = "cmd:\r\n\x03\x7f\x1a";
    ASSERT_EQ(write(master, in.data(), in.size()), static_cast<ssize_t>(in.size()));
    pollfd p{line->PollFd(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 1000), 1);
    uint8_t got[32];
    int n = line->Read(got, sizeof got);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(got), static_cast<size_t>(n)), in);
}

TEST_F(SerialLinux, PseudoTerminalReportsNoCarrierAndTakesModemLines) {
    SerialLine* line = OpenLinuxSerial(Port::Com2, path, reason, sizeof reason);
    ASSERT_NE(line, nullptr) << reason;
    EXPECT_FALSE(line->Carrier());
    line->SetModemLines(true, true);  // no modem lines on a pseudo-terminal: nothing happens
    line->SetModemLines(false, false);
    line->Write('a');
    EXPECT_EQ(ReadMaster(), "a");
}

TEST(SerialLinuxSettings, LineSettingsBecomeRawTerminalSettings) {
    struct Case {
        int baud, dataBits;
        Parity parity;
        int stopBits;
        speed_t speed;
        tcflag_t size, parityFlags;
    };
    for (Case c : {Case{110, 8, Parity::None, 1, B110, CS8, 0},
                   {1200, 7, Parity::Even, 1, B1200, CS7, PARENB},
                   {9600, 7, Parity::Odd, 2, B9600, CS7, PARENB | PARODD},
                   {38400, 5, Parity::None, 2, B38400, CS5, 0},
                   {300, 6, Parity::Mark, 1, B300, CS6, PARENB | PARODD | CMSPAR},
                   {4800, 7, Parity::Space, 1, B4800, CS7, PARENB | CMSPAR},
                   {2000, 8, Parity::None, 1, B1200, CS8, 0}}) {
        SCOPED_TRACE(c.baud);
        termios t{};
        t.c_cflag = CS8 | PARENB | PARODD | CMSPAR | CSTOPB;  // what a previous user left
        t.c_lflag = ICANON | ECHO | ISIG;
        t.c_iflag = IXON | ICRNL;
        t.c_oflag = OPOST;
        MakeLineTermios(t, c.baud, c.dataBits, c.parity, c.stopBits);
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        EXPECT_EQ(cfgetispeed(&t), c.speed);
        EXPECT_EQ(t.c_cflag & CSIZE, c.size);
        EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.parityFlags);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.stopBits == 2);
        EXPECT_NE(t.c_cflag & CLOCAL, 0u);
        EXPECT_NE(t.c_cflag & CREAD, 0u);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(t.c_iflag & (IXON | ICRNL), 0u);
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
    }
}

TEST_F(SerialLinux, ConfigureReachesTheDevice) {
    SerialLine* line = OpenLinuxSerial(Port::Com1, path, reason, sizeof reason);
    ASSERT_NE(line, nullptr) << reason;
    for (auto [baud, speed] : {std::pair{1200, B1200}, {38400, B38400}, {110, B110}}) {
        line->Configure(baud, 8, Parity::None, 1);
        termios t{};
        ASSERT_EQ(tcgetattr(slave, &t), 0);
        EXPECT_EQ(cfgetospeed(&t), speed) << baud;
    }
}

TEST_F(SerialLinux, DeviceThatCannotBeHadGivesTheReason) {
    SerialLine* first = OpenLinuxSerial(Port::Com1, path, reason, sizeof reason);
    ASSERT_NE(first, nullptr) << reason;

    EXPECT_EQ(OpenLinuxSerial(Port::Com2, path, reason, sizeof reason), nullptr);
    EXPECT_STREQ(reason, "in use by another program");

    EXPECT_EQ(OpenLinuxSerial(Port::Com2, "/nonexistent/ttyS9", reason, sizeof reason), nullptr);
    EXPECT_STRNE(reason, "");

    EXPECT_EQ(OpenLinuxSerial(Port::Com2, "/dev/null", reason, sizeof reason), nullptr);
    EXPECT_STREQ(reason, "not a serial device");

    // Once the first one lets go, the device can be had again.
    CloseLinuxSerial(Port::Com1);
    EXPECT_NE(OpenLinuxSerial(Port::Com2, path, reason, sizeof reason), nullptr) << reason;
}

// The terminal the program runs in is never taken for a TNC: neither /dev/tty nor the
// terminal on standard input.
TEST_F(SerialLinux, TheProgramsOwnTerminalIsRefused) {
    int savedInput = dup(STDIN_FILENO);
    ASSERT_EQ(dup2(slave, STDIN_FILENO), STDIN_FILENO);
    SerialLine* line = OpenLinuxSerial(Port::Com1, path, reason, sizeof reason);
    dup2(savedInput, STDIN_FILENO);
    close(savedInput);
    EXPECT_EQ(line, nullptr);
    EXPECT_STREQ(reason, "it is the terminal tidemark runs in");

    int tty = open("/dev/tty", O_RDWR | O_NOCTTY);
    if (tty >= 0) {  // only where the tests have a controlling terminal
        close(tty);
        EXPECT_EQ(OpenLinuxSerial(Port::Com1, "/dev/tty", reason, sizeof reason), nullptr);
        EXPECT_STREQ(reason, "it is the terminal tidemark runs in");
    }
    // The same device, not being the program's terminal, is a line like any other.
    EXPECT_NE(OpenLinuxSerial(Port::Com1, path, reason, sizeof reason), nullptr) << reason;
}

// The other side closing is found by whatever asks the device first: a read, or a send.
TEST(SerialLinuxGone, TheOtherSideClosingIsFoundByAReadOrASend) {
    SimHost host(0);
    for (bool byRead : {true, false}) {
        SCOPED_TRACE(byRead ? "read" : "send");
        int master = -1, slave = -1;
        char path[128], reason[100];
        ASSERT_EQ(openpty(&master, &slave, path, nullptr, nullptr), 0);
        SerialLine* line = OpenLinuxSerial(Port::Com1, path, reason, sizeof reason);
        ASSERT_NE(line, nullptr) << reason;
        close(master);
        close(slave);
        uint8_t got[8];
        if (byRead)
            EXPECT_EQ(line->Read(got, sizeof got), 0);
        else
            EXPECT_FALSE(line->CanWrite());
        EXPECT_FALSE(line->Present());
        EXPECT_EQ(line->PollFd(), -1);
        CloseLinuxSerial(Port::Com1);
    }
}

// When the other side of the pseudo-terminal closes, the device has gone away: it is closed
// (the idle wait no longer watches it) and reads and takes nothing. Its path is looked at again
// 0.9 s after it went, and 0.9 s after each look that found nothing there: a new device at the
// same path (a symbolic link made again) is opened at the first look that finds it.
TEST_F(SerialLinux, ADeviceThatGoesAwayIsOpenedAgainWhenOneIsBackAtItsPath) {
    constexpr int64_t Look = 900000;
    char dir[] = "/tmp/tidemark-line-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string link = std::string(dir) + "/tnc";
    ASSERT_EQ(symlink(path, link.c_str()), 0);
    SerialLine* line = OpenLinuxSerial(Port::Com1, link.c_str(), reason, sizeof reason);
    ASSERT_NE(line, nullptr) << reason;
    EXPECT_TRUE(line->Present());

    host.Clock.AdvanceTo(5000000);
    close(master);
    close(slave);
    master = slave = -1;
    uint8_t got[16];
    EXPECT_EQ(line->Read(got, sizeof got), 0);
    const int64_t gone = host.Clock.NowMicros;
    EXPECT_FALSE(line->Present());
    EXPECT_EQ(line->PollFd(), -1);
    EXPECT_FALSE(line->CanWrite());
    EXPECT_FALSE(line->Carrier());
    unlink(link.c_str());
    host.Clock.AdvanceTo(gone + Look);
    EXPECT_FALSE(line->Present()) << "nothing is at the path yet";

    char second[128];
    ASSERT_EQ(openpty(&master, &slave, second, nullptr, nullptr), 0);
    ASSERT_EQ(symlink(second, link.c_str()), 0);
    host.Clock.AdvanceTo(gone + 2 * Look - 1);
    EXPECT_FALSE(line->Present()) << "looked at again before its time";
    EXPECT_EQ(line->PollFd(), -1);
    host.Clock.AdvanceTo(gone + 2 * Look);
    ASSERT_TRUE(line->Present());
    EXPECT_GE(line->PollFd(), 0);
    line->Write('k');
    EXPECT_EQ(ReadMaster(), "k");
    // Locked again: no second program has it.
    EXPECT_EQ(OpenLinuxSerial(Port::Com2, second, reason, sizeof reason), nullptr);
    EXPECT_STREQ(reason, "in use by another program");
    unlink(link.c_str());
    rmdir(dir);
}

}  // namespace
