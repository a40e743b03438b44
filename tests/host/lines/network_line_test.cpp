// tests/host/lines/network_line_test.cpp — a serial port on another machine, played by a listening
// socket on the loopback address
#include "host/lines/network_line.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/terminal_state.h"
#include "rig/sim_host.h"
#include "serial/com_driver.h"
#include "serial/com_port.h"
#include "serial/serial_state.h"

namespace {

using Steady = std::chrono::steady_clock;

// The far side: a server on 127.0.0.1 at a port of the system's choosing.
struct FarSide {
    int Listener = -1;
    int Peer = -1;
    int Port = 0;
    std::string Received;

    FarSide() { Listen(0); }
    ~FarSide() {
        Hang();
        if (Listener >= 0) close(Listener);
    }
    void Listen(int port) {
        Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int on = 1;
        setsockopt(Listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        bind(Listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(Listener, 4);
        socklen_t size = sizeof address;
        getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &size);
        Port = ntohs(address.sin_port);
    }
    // Stops listening and drops the connection: the port is closed.
    void Stop() {
        Hang();
        close(Listener);
        Listener = -1;
    }
    void Hang() {
        if (Peer >= 0) close(Peer);
        Peer = -1;
    }
    std::string Name(const char* scheme) const {
        return std::string(scheme) + ":127.0.0.1:" + std::to_string(Port);
    }
    void Send(const std::string& bytes) {
        ASSERT_EQ(send(Peer, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // Reads what has come for a while; true once Received holds the text.
    bool ReadUntil(const std::string& text, int ms = 2000) {
        auto end = Steady::now() + std::chrono::milliseconds(ms);
        while (Received.find(text) == std::string::npos) {
            if (Steady::now() > end) return false;
            pollfd p{Peer, POLLIN, 0};
            if (poll(&p, 1, 10) != 1) continue;
            char buffer[512];
            ssize_t n = recv(Peer, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            Received.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }
};

// Asks the line, as the port does whenever it reads it, until it is there (or is not). The
// virtual clock the line goes by keeps pace with the real one, so that a retry comes in its time.
bool UntilPresent(SerialLine& line, FarSide& far, SimClock& clock, bool present, int ms = 3000) {
    auto end = Steady::now() + std::chrono::milliseconds(ms);
    while (Steady::now() < end) {
        if (far.Peer < 0 && far.Listener >= 0) {
            pollfd p{far.Listener, POLLIN, 0};
            if (poll(&p, 1, 0) == 1)
                far.Peer = accept4(far.Listener, nullptr, nullptr, SOCK_CLOEXEC);
        }
        if (line.Present() == present) return true;
        usleep(5000);
        clock.AdvanceTo(clock.NowMicros + 5000);
    }
    return false;
}

// Reads the line for a while, as the port does.
std::string ReadLine(SerialLine& line, int ms = 300) {
    std::string text;
    auto end = Steady::now() + std::chrono::milliseconds(ms);
    while (Steady::now() < end) {
        uint8_t bytes[64];
        int n = line.Read(bytes, sizeof bytes);
        text.append(reinterpret_cast<char*>(bytes), static_cast<size_t>(n));
        usleep(2000);
    }
    return text;
}

std::string PortCommand(uint8_t command, const std::string& value) {
    return std::string("\xff\xfa\x2c", 3) + static_cast<char>(command) + value + "\xff\xf0";
}

struct NetworkLineTest : ::testing::Test {
    SimHost sim{0};  // the clock the line's retries go by
    FarSide far;
    char reason[100] = {};
    void TearDown() override {
        CloseNetworkLine(Port::Com1);
        CloseNetworkLine(Port::Com2);
    }
};

TEST_F(NetworkLineTest, NamesThatAreNoAddressAreRefusedWithTheReason) {
    EXPECT_TRUE(IsNetworkLineName("tcp:127.0.0.1:2000"));
    EXPECT_TRUE(IsNetworkLineName("rfc2217:127.0.0.1:2000"));
    EXPECT_FALSE(IsNetworkLineName("/dev/ttyUSB0"));
    EXPECT_FALSE(IsNetworkLineName("sim:"));
    struct Case {
        const char* name;
        const char* reason;
    };
    for (Case c : {Case{"tcp:127.0.0.1", "not HOST:PORT"},
                   {"tcp:127.0.0.1:", "not HOST:PORT"},
                   {"rfc2217::2000", "not HOST:PORT"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OpenNetworkLine(Port::Com1, c.name, reason, sizeof reason), nullptr);
        EXPECT_STREQ(reason, c.reason);
    }
    EXPECT_EQ(OpenNetworkLine(Port::Com1, "tcp:127.0.0.1:http-alt", reason, sizeof reason),
              nullptr);
    EXPECT_NE(reason[0], '\0');
}

TEST_F(NetworkLineTest, RawTcpCarriesTheBytesUnchangedBothWays) {
    SerialLine* line = OpenNetworkLine(Port::Com1, far.Name("tcp").c_str(), reason, sizeof reason);
    ASSERT_NE(line, nullptr) << reason;
    ASSERT_TRUE(UntilPresent(*line, far, sim.Clock, true));
    EXPECT_GE(line->PollFd(), 0);
    line->Configure(9600, 7, Parity::Even, 2);  // the far side's port is set up there
    line->SetModemLines(true, true);
    const std::string out = std::string("MYCALL W1AW\r\x03X\xff\xfa\x00", 16);
    for (char c : out) {
        ASSERT_TRUE(line->CanWrite());
        line->Write(static_cast<uint8_t>(c));
    }
    ASSERT_TRUE(far.ReadUntil(out));
    EXPECT_EQ(far.Received, out);
    const std::string in = std::string("cmd:\xff\xff\xfd\x2c\r\n", 10);
    far.Send(in);
    EXPECT_EQ(ReadLine(*line), in);
    EXPECT_FALSE(line->Carrier());  // raw TCP carries no modem lines
}

// An IPv6 address goes in brackets.
TEST_F(NetworkLineTest, AnIpv6AddressInBracketsIsReached) {
    int listener = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(listener);
        GTEST_SKIP() << "no IPv6 loopback address here";
    }
    listen(listener, 1);
    socklen_t size = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    std::string name = "tcp:[::1]:" + std::to_string(ntohs(address.sin6_port));
    SerialLine* line = OpenNetworkLine(Port::Com1, name.c_str(), reason, sizeof reason);
    ASSERT_NE(line, nullptr) << reason;
    pollfd p{listener, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 2000), 1);
    int peer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    bool present = false;
    for (int i = 0; i < 200 && !(present = line->Present()); ++i) usleep(5000);
    EXPECT_TRUE(present);
    close(peer);
    close(listener);
}

TEST_F(NetworkLineTest, Rfc2217SendsTheSettingsOnceTheFarSideTakesPortControl) {
    SerialLine* line =
        OpenNetworkLine(Port::Com2, far.Name("rfc2217").c_str(), reason, sizeof reason);
    ASSERT_NE(line, nullptr) << reason;
    line->Configure(9600, 7, Parity::Even, 2);  // before the far side has answered
    line->SetModemLines(true, false);
    ASSERT_TRUE(UntilPresent(*line, far, sim.Clock, true));
    // WILL COM-PORT-OPTION, BINARY and SUPPRESS-GO-AHEAD both ways.
    ASSERT_TRUE(far.ReadUntil(std::string("\xff\xfd\x03", 3)));
    EXPECT_EQ(far.Received,
              std::string("\xff\xfb\x2c\xff\xfb\x00\xff\xfd\x00\xff\xfb\x03\xff\xfd\x03", 15));
    far.Received.clear();

    far.Send("\xff\xfd\x2c");  // DO COM-PORT-OPTION
    ReadLine(*line);
    const std::string settings = PortCommand(1, std::string("\0\0\x25\x80", 4)) +
                                 PortCommand(2, "\x07") + PortCommand(3, "\x03") +
                                 PortCommand(4, "\x02") + PortCommand(11, "\x80") +
                                 PortCommand(5, "\x08") + PortCommand(5, "\x0c");
    ASSERT_TRUE(far.ReadUntil(settings)) << testing::PrintToString(far.Received);
    EXPECT_EQ(far.Received, settings);
    far.Received.clear();

    line->Configure(1200, 8, Parity::None, 1);
    line->SetModemLines(false, true);
    const std::string again = PortCommand(1, std::string("\0\0\x04\xb0", 4)) +
                              PortCommand(2, "\x08") + PortCommand(3, "\x01") +
                              PortCommand(4, "\x01") + PortCommand(11, "\x80") +
                              PortCommand(5, "\x08") + PortCommand(5, "\x0c") +
                              PortCommand(5, "\x09") + PortCommand(5, "\x0b");
    ASSERT_TRUE(far.ReadUntil(again)) << testing::PrintToString(far.Received);

    // Data: IAC doubled going out and undoubled coming in; the carrier as the far side tells.
    far.Received.clear();
    for (uint8_t b : {uint8_t{'a'}, uint8_t{0xff}, uint8_t{'b'}}) {
        ASSERT_TRUE(line->CanWrite());
        line->Write(b);
    }
    ASSERT_TRUE(
        far.ReadUntil("a\xff\xff"
                      "b"));
    EXPECT_FALSE(line->Carrier());
    far.Send("cmd:\xff\xff" + PortCommand(107, "\x80") + "!");
    EXPECT_EQ(ReadLine(*line), "cmd:\xff!");
    EXPECT_TRUE(line->Carrier());
    far.Send(PortCommand(107, std::string("\x00", 1)));
    ReadLine(*line);
    EXPECT_FALSE(line->Carrier());

    // The far side asking for a pause stops the transmitter until it resumes.
    far.Send(PortCommand(108, ""));
    ReadLine(*line);
    EXPECT_FALSE(line->CanWrite());
    far.Send(PortCommand(109, ""));
    ReadLine(*line);
    EXPECT_TRUE(line->CanWrite());
}

// A port that was never programmed makes up no settings for the far side: it only asks for
// the carrier.
TEST_F(NetworkLineTest, AnUnprogrammedPortOnlyAsksForTheCarrier) {
    SerialLine* line =
        OpenNetworkLine(Port::Com1, far.Name("rfc2217").c_str(), reason, sizeof reason);
    ASSERT_NE(line, nullptr) << reason;
    ASSERT_TRUE(UntilPresent(*line, far, sim.Clock, true));
    ASSERT_TRUE(far.ReadUntil(std::string("\xff\xfd\x03", 3)));
    far.Received.clear();
    far.Send("\xff\xfd\x2c");
    ReadLine(*line);
    ASSERT_TRUE(far.ReadUntil(PortCommand(11, "\x80")));
    EXPECT_EQ(far.Received, PortCommand(11, "\x80"));
}

TEST_F(NetworkLineTest, ADroppedConnectionIsGoneAndIsMadeAgainWhenTheFarSideIsBack) {
    SerialLine* line = OpenNetworkLine(Port::Com1, far.Name("tcp").c_str(), reason, sizeof reason);
    ASSERT_NE(line, nullptr) << reason;
    ASSERT_TRUE(UntilPresent(*line, far, sim.Clock, true));
    int port = far.Port;
    far.Stop();
    ReadLine(*line, 50);  // the end of the stream is found by a read
    EXPECT_FALSE(line->Present());
    EXPECT_FALSE(line->CanWrite());
    EXPECT_EQ(line->PollFd(), -1);
    EXPECT_FALSE(UntilPresent(*line, far, sim.Clock, true, 1500));  // nobody there: refused, again

    far.Listen(port);
    ASSERT_TRUE(UntilPresent(*line, far, sim.Clock, true, 3000));
    line->Write('z');
    ASSERT_TRUE(far.ReadUntil("z"));
}

TEST_F(NetworkLineTest, AClosedPortIsALineGoneAwayAndNothingWaits) {
    int port = far.Port;
    far.Stop();
    std::string name = "rfc2217:127.0.0.1:" + std::to_string(port);
    SerialLine* line = OpenNetworkLine(Port::Com1, name.c_str(), reason, sizeof reason);
    ASSERT_NE(line, nullptr) << reason;
    // Every question is answered at once, without waiting for the far side.
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(line->Present());
        EXPECT_FALSE(line->CanWrite());
        uint8_t bytes[8];
        EXPECT_EQ(line->Read(bytes, 8), 0);
        EXPECT_FALSE(line->Carrier());
    }
}

// A far side that hangs up as soon as it has answered is asked ever less often, the wait
// doubling up to half a minute, so that its lines do not come round every second; one whose
// connection lasts is asked again 0.9 s after it dropped.
TEST_F(NetworkLineTest, AFarSideThatHangsUpAtOnceIsAskedLessOften) {
    SerialLine* line = OpenNetworkLine(Port::Com1, far.Name("tcp").c_str(), reason, sizeof reason);
    ASSERT_NE(line, nullptr) << reason;
    constexpr int64_t Step = 10000;
    std::vector<int64_t> asked;
    auto accept = [&](bool hangUp) {
        pollfd p{far.Listener, POLLIN, 0};
        if (poll(&p, 1, 0) != 1) return false;
        far.Peer = accept4(far.Listener, nullptr, nullptr, SOCK_CLOEXEC);
        asked.push_back(sim.Clock.NowMicros);
        if (hangUp) far.Hang();
        return true;
    };
    // The line finds the hang-up before the clock goes on.
    auto untilDropped = [&] {
        bool seen = false;
        for (auto end = Steady::now() + std::chrono::seconds(3); Steady::now() < end;) {
            seen |= line->Present();
            uint8_t bytes[8];
            line->Read(bytes, 8);
            if (seen && !line->Present()) return true;
            usleep(1000);
        }
        return false;
    };
    for (int64_t t = 0; t <= 60000000; t += Step) {
        sim.Clock.AdvanceTo(t);
        line->Present();
        if (accept(true)) {
            ASSERT_TRUE(untilDropped()) << "at " << t;
        }
    }
    // At 0, then 1.8, 3.6, 7.2, 14.4 and 28.8 s after each try; the next would be 30 s later.
    const std::vector<int64_t> expected = {0, 1800000, 5400000, 12600000, 27000000, 55800000};
    ASSERT_EQ(asked.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(asked[k], expected[k], static_cast<int64_t>(k + 1) * Step) << k;

    // A connection that lasts: once it drops, the far side is asked again 0.9 s later.
    sim.Clock.AdvanceTo(asked.back() + 30000000 - Step);
    asked.clear();
    while (!accept(false)) {
        sim.Clock.AdvanceTo(sim.Clock.NowMicros + Step);
        line->Present();
        ASSERT_LT(sim.Clock.NowMicros, 200000000) << "never asked again";
    }
    ASSERT_TRUE(UntilPresent(*line, far, sim.Clock, true));
    sim.Clock.AdvanceTo(sim.Clock.NowMicros + 2500000);
    far.Hang();
    ASSERT_TRUE(untilDropped());
    int64_t dropped = sim.Clock.NowMicros;
    asked.clear();
    for (int64_t t = dropped; t <= dropped + 2000000 && asked.empty(); t += Step) {
        sim.Clock.AdvanceTo(t);
        line->Present();
        accept(false);
    }
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NEAR(asked[0], dropped + 900000, 2 * Step);
}

// A far side that takes no connection (its queue full: it drops the request unanswered, as a
// host that is off the network would) is a line gone away; nothing waits for it, and the
// connection is made once the far side takes it.
TEST_F(NetworkLineTest, AFarSideThatDoesNotAnswerIsALineGoneAwayUntilItDoes) {
    close(far.Listener);
    far.Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(far.Listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(far.Listener, 0), 0);
    socklen_t size = sizeof address;
    getsockname(far.Listener, reinterpret_cast<sockaddr*>(&address), &size);
    far.Port = ntohs(address.sin_port);
    // Fill the far side's queue.
    int fillers[2];
    for (int& f : fillers) {
        f = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        connect(f, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    usleep(50000);
    SerialLine* line = OpenNetworkLine(Port::Com1, far.Name("tcp").c_str(), reason, sizeof reason);
    ASSERT_NE(line, nullptr) << reason;
    for (int i = 0; i < 60; ++i) {  // well over a second of passes of the main loop
        EXPECT_FALSE(line->Present());
        EXPECT_FALSE(line->CanWrite());
        usleep(20000);
        sim.Clock.AdvanceTo(sim.Clock.NowMicros + 20000);
    }
    // The far side takes its queue: the line's request is answered in its turn.
    for (int i = 0; i < 3; ++i) {
        pollfd p{far.Listener, POLLIN, 0};
        while (poll(&p, 1, 0) == 1) close(accept4(far.Listener, nullptr, nullptr, SOCK_CLOEXEC));
        if (i < 2) close(fillers[i]);
    }
    EXPECT_TRUE(UntilPresent(*line, far, sim.Clock, true, 10000));
}

// The port driver's ComOpen, as the port dialog calls it after a change, reaches the far
// side's port.
TEST_F(NetworkLineTest, ComOpenReprogramsTheFarSidesPort) {
    SimHost host(1);
    SerialLine* line =
        OpenNetworkLine(Port::Com1, far.Name("rfc2217").c_str(), reason, sizeof reason);
    ASSERT_NE(line, nullptr) << reason;
    ASSERT_TRUE(UntilPresent(*line, far, sim.Clock, true));
    HostServices services = Host();
    services.lines[Port::Com1] = line;
    UseHost(services);
    ResetTerminalState();
    ResetComPorts();
    Serial.PortCount = 1;
    ComOpen(Port::Com1, 4, 0, 1, 8);
    InstallComIsr(Port::Com1);
    far.Send("\xff\xfd\x2c");
    for (int i = 0; i < 50 && far.Received.find(PortCommand(11, "\x80")) == std::string::npos;
         ++i) {
        ServiceComPorts();
        far.ReadUntil(PortCommand(11, "\x80"), 10);
    }
    far.Received.clear();

    ComOpen(Port::Com1, 7, 3, 2, 7);  // 9600 baud, even parity, 2 stop bits, 7 data bits
    const std::string expected =
        PortCommand(5, "\x09") + PortCommand(5, "\x0c") +  // MCR 0 first
        PortCommand(1, std::string("\0\0\x25\x80", 4)) + PortCommand(2, "\x07") +
        PortCommand(3, "\x03") + PortCommand(4, "\x02") + PortCommand(11, "\x80") +
        PortCommand(5, "\x09") + PortCommand(5, "\x0c") + PortCommand(5, "\x08") +
        PortCommand(5, "\x0b");  // DTR, RTS on again
    EXPECT_TRUE(far.ReadUntil(expected)) << testing::PrintToString(far.Received);
    RemoveComIsr(Port::Com1);
}

}  // namespace
