// The TNC on another machine: the program in a real terminal on a COM port reached over the
// loopback network, through ser2net in front of a pseudo-terminal.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "peers.h"
#include "pty.h"
#include "sim_log.h"
#include "tmux.h"

namespace {

using Steady = std::chrono::steady_clock;

// The start-up's set-up lines all go out before the main loop's first report; on a line that
// takes nothing each ends in its time-out.
constexpr int StartUpMs = 40000;

struct Network : ::testing::Test {
    std::string dir;
    int port = 0;
    int heldPort = -1;
    void SetUp() override {
        if (access("/usr/sbin/ser2net", X_OK) != 0) GTEST_SKIP() << "ser2net is not installed";
        dir = MakeTestDirectory("net");  // COM1 at 9600 baud (code 7), 8N1
        heldPort = HoldPort(port);
    }
    void TearDown() override {
        if (heldPort >= 0) close(heldPort);
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    std::string Address(const char* scheme) const {
        return std::string(scheme) + ":127.0.0.1:" + std::to_string(port);
    }
    // ser2net serving the device at 1200 baud 8N1 on the test's port: raw, or telnet with
    // RFC 2217.
    std::unique_ptr<Child> StartSer2net(const std::string& device, bool rfc2217) {
        std::ofstream(dir + "/ser2net.yaml")
            << "connection: &kam\n"
            << "  accepter: " << (rfc2217 ? "telnet(rfc2217),tcp" : "tcp") << ",127.0.0.1," << port
            << "\n"
            << "  connector: serialdev," << device << ",1200n81,local\n";
        auto child = std::make_unique<Child>(
            std::vector<std::string>{"/usr/sbin/ser2net", "-n", "-u", "-c", dir + "/ser2net.yaml",
                                     "-P", dir + "/ser2net.pid"},
            dir + "/ser2net.log");
        EXPECT_TRUE(WaitUntil([&] { return Listening(port); }, 2000))
            << ReadFile(dir + "/ser2net.log");
        return child;
    }
    std::unique_ptr<Tmux> StartProgram(const std::string& com1) {
        return std::make_unique<Tmux>("env -u TIDEMARK_COM2 TIDEMARK_COM1=" + com1 + " " +
                                          TIDEMARK_BINARY +
                                          " --com2 /nonexistent/com2 N; echo $? > exit.code",
                                      dir);
    }
    // The bundled simulator on a pseudo-terminal of its own at DIR/kam, logging every byte.
    std::unique_ptr<Child> StartSimulator() {
        std::string link = dir + "/kam";
        // The KAM speaks at the port's speed, which the far line is set to over RFC 2217.
        std::ofstream(dir + "/kam.world") << "set speed 9600\n";
        auto simulator = std::make_unique<Child>(
            std::vector<std::string>{TNCSIM_BINARY, "--world", dir + "/kam.world", "--log",
                                     dir + "/sim.log", "--link", link},
            dir + "/tncsim.out");
        WaitUntil([&] { return std::filesystem::exists(link); }, 2000);
        return simulator;
    }
    // What the simulator has had from the program, once it holds the text (or after 10 s).
    std::string SimulatorGot(const std::string& text) {
        std::string got;
        WaitUntil(
            [&] {
                got = tncsim::LogBytes(tncsim::ReadLog(dir + "/sim.log"),
                                       tncsim::LogDirection::FromTerminal);
                return got.find(text) != std::string::npos;
            },
            10000);
        return got;
    }
    // ser2net ended and started again: the line has gone away and is back, and what is typed
    // then reaches the TNC.
    void RestartSer2net(std::unique_ptr<Child>& ser2net, Tmux& term, TestPty& tnc, bool rfc2217) {
        ser2net->Stop();
        const std::string name = "COM1: " + Address(rfc2217 ? "rfc2217" : "tcp");
        ASSERT_TRUE(term.WaitFor(name + " has gone away", 5000)) << term.Screen();
        ser2net = StartSer2net(tnc.Path, rfc2217);
        ASSERT_TRUE(term.WaitFor(name + " is back", 5000)) << term.Screen();
        size_t from = tnc.Received.size();
        term.Literal("again");
        term.Keys("Enter");
        EXPECT_TRUE(tnc.ReadUntil("again\r", 5000, from)) << tnc.Received;
    }
    // The test plays the KAM: the prompt for Ctrl-C X, then the rest of the start-up.
    static void AnswerStartUp(TestPty& tnc) {
        ASSERT_TRUE(tnc.ReadUntil("\x03X")) << tnc.Received;
        tnc.Write("\r\ncmd:");
        ASSERT_TRUE(tnc.ReadUntil("HE ON\r")) << tnc.Received;
    }
};

// What the program sends, each byte with the time it was read on the pseudo-terminal.
struct Timed {
    std::string Bytes;
    std::vector<double> Ms;
};
bool ReadTimed(TestPty& tnc, Timed& got, const std::string& until, int timeoutMs = 10000) {
    auto start = Steady::now(), deadline = start + std::chrono::milliseconds(timeoutMs);
    while (got.Bytes.find(until) == std::string::npos) {
        if (Steady::now() > deadline) return false;
        pollfd p{tnc.Master, POLLIN, 0};
        if (poll(&p, 1, 20) != 1) continue;
        char buffer[256];
        ssize_t n = read(tnc.Master, buffer, sizeof buffer);
        double ms = std::chrono::duration<double, std::milli>(Steady::now() - start).count();
        for (ssize_t i = 0; i < n; ++i) {
            got.Bytes += buffer[i];
            got.Ms.push_back(ms);
        }
    }
    tnc.Received += got.Bytes;
    return true;
}

}  // namespace

// Through ser2net's telnet with RFC 2217: the start-up exchange with its pause, the port's
// speed on the far side's line, ser2net going away and coming back, and typing afterwards.
TEST_F(Network, Rfc2217ThroughSer2netSetsTheFarLineAndComesBackAfterARestart) {
    TestPty tnc;
    auto ser2net = StartSer2net(tnc.Path, true);
    auto term = StartProgram(Address("rfc2217"));

    // "MONITOR OFF" and its carriage return, then 500 ms before Ctrl-C X: the pause begins
    // when the last character has gone out, as on a local line (a lower bound only: the
    // network can make bytes late, not early).
    Timed got;
    ASSERT_TRUE(ReadTimed(tnc, got, "\x03X")) << got.Bytes;
    size_t end = got.Bytes.find("MONITOR OFF\r");
    ASSERT_NE(end, std::string::npos) << got.Bytes;
    end += 11;
    size_t ctrlC = got.Bytes.find('\x03', end);
    EXPECT_GE(got.Ms[ctrlC] - got.Ms[end], 450.0);
    tnc.Write("\r\ncmd:");
    ASSERT_TRUE(tnc.ReadUntil("HE ON\r")) << tnc.Received;
    // The main loop's first report: the far side's line (a pseudo-terminal) has no carrier.
    ASSERT_TRUE(term->WaitFor("NO CARRIER (COM1)", StartUpMs)) << term->Screen();

    // The port's 9600 baud from TMARK.SYS reached the far side's line (ser2net serves 1200).
    termios settings{};
    ASSERT_EQ(tcgetattr(tnc.Slave, &settings), 0);
    EXPECT_EQ(cfgetospeed(&settings), B9600);
    // The TNC's text reaches the screen.
    tnc.Write("HELLO FROM THE SHACK\r\n");
    EXPECT_TRUE(term->WaitFor("HELLO FROM THE SHACK")) << term->Screen();

    RestartSer2net(ser2net, *term, tnc, true);

    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
}

// Raw TCP: the data as it is; the far side's line keeps the settings it was given there.
TEST_F(Network, RawTcpThroughSer2netCarriesTheDataAndComesBackAfterARestart) {
    TestPty tnc;
    auto ser2net = StartSer2net(tnc.Path, false);
    auto term = StartProgram(Address("tcp"));
    AnswerStartUp(tnc);
    ASSERT_TRUE(term->WaitFor("NO CARRIER (COM1)", StartUpMs)) << term->Screen();
    termios settings{};
    ASSERT_EQ(tcgetattr(tnc.Slave, &settings), 0);
    EXPECT_EQ(cfgetospeed(&settings), B1200);  // ser2net's, not the port's 9600
    tnc.Write("cmd:RAW AND PLAIN\r\n");
    EXPECT_TRUE(term->WaitFor("RAW AND PLAIN")) << term->Screen();

    RestartSer2net(ser2net, *term, tnc, false);
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
}

// The bundled simulator behind ser2net: the whole start-up exchange, then a command typed.
TEST_F(Network, TheSimulatorBehindSer2netAnswersTheStartUpAndTheKeys) {
    auto simulator = StartSimulator();
    auto ser2net = StartSer2net(dir + "/kam", true);
    auto term = StartProgram(Address("rfc2217"));
    ASSERT_TRUE(term->WaitFor("cmd:", 15000)) << term->Screen();
    std::string sent = SimulatorGot("HE ON\r");
    EXPECT_NE(sent.find("MONITOR OFF\r"), std::string::npos) << sent;
    EXPECT_NE(sent.find("\x03X"), std::string::npos) << sent;
    EXPECT_NE(sent.find("MYCALL N0CALL\r"), std::string::npos) << sent;
    term->Literal("MYCALL");
    term->Keys("Enter");
    EXPECT_TRUE(term->WaitFor("MYCALL N0CALL", 5000)) << term->Screen();
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
}

// A port nobody answers on: the screen and the keys work, and Alt-X ends the program.
TEST_F(Network, AClosedPortLeavesTheScreenAndKeysWorking) {
    auto term = StartProgram(Address("rfc2217"));
    // Nothing answers the start-up: the prompt wait says so, and a key ends it.
    ASSERT_TRUE(term->WaitFor("Waiting for the TNC's prompt on COM1 (" + Address("rfc2217"), 15000))
        << term->Screen();
    term->Literal("q");
    ASSERT_TRUE(term->WaitFor("COM1: " + Address("rfc2217") + " has gone away", StartUpMs))
        << term->Screen();
    term->Keys("M-c");
    EXPECT_TRUE(term->WaitFor("COM2 not available")) << term->Screen();
    // A key goes the way of a TNC that does not answer.
    term->Literal("z");
    EXPECT_TRUE(term->WaitFor("Timeout on COM1", 5000)) << term->Screen();
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir, StartUpMs), "0");  // the set-up lines time out too
}

// The carrier report follows the far side's modem lines, as its RFC 2217 notices tell them
// (a pseudo-terminal has none, so the test plays the server's part on the loopback address).
TEST_F(Network, TheCarrierReportFollowsTheFarSidesModemLines) {
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    auto term = StartProgram(Address("rfc2217"));
    pollfd p{listener, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 10000), 1);
    int peer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(peer, 0);
    std::string received;
    auto readUntil = [&](const std::string& text) {
        auto deadline = Steady::now() + std::chrono::seconds(10);
        while (received.find(text) == std::string::npos && Steady::now() < deadline) {
            pollfd q{peer, POLLIN, 0};
            if (poll(&q, 1, 20) != 1) continue;
            char buffer[512];
            ssize_t n = recv(peer, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            received.append(buffer, static_cast<size_t>(n));
        }
        return received.find(text) != std::string::npos;
    };
    auto say = [&](const std::string& bytes) {
        ASSERT_EQ(send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    };
    auto modemState = [](char state) {
        return std::string("\xff\xfa\x2c\x6b", 4) + state + "\xff\xf0";
    };
    say("\xff\xfd\x2c");  // DO COM-PORT-OPTION
    // The program asks for the carrier: SET-MODEMSTATE-MASK with carrier detect.
    ASSERT_TRUE(readUntil(std::string("\xff\xfa\x2c\x0b\x80\xff\xf0", 7)));
    ASSERT_TRUE(readUntil("\x03X"));
    say("\r\ncmd:");
    ASSERT_TRUE(readUntil("HE ON\r"));
    ASSERT_TRUE(term->WaitFor("NO CARRIER (COM1)", StartUpMs)) << term->Screen();
    say(modemState('\x80'));
    EXPECT_TRUE(term->WaitFor("CARRIER DETECTED (COM1)")) << term->Screen();
    say(modemState('\x00'));
    // A second report line: the carrier has gone again.
    auto reports = [&] {
        std::string screen = term->Screen();
        int count = 0;
        for (size_t at = screen.find("NO CARRIER (COM1)"); at != std::string::npos;
             at = screen.find("NO CARRIER (COM1)", at + 1))
            ++count;
        return count;
    };
    WaitUntil([&] { return reports() >= 2; }, 5000);
    EXPECT_EQ(reports(), 2) << term->Screen();
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
    close(peer);
    close(listener);
}

// Alt-S's new speed reaches the far side's line through RFC 2217. Runs once the port dialog
// is there to open.
TEST_F(Network, AltSReprogramsTheFarSidesLine) {
    TestPty tnc;
    auto ser2net = StartSer2net(tnc.Path, true);
    auto term = StartProgram(Address("rfc2217"));
    AnswerStartUp(tnc);
    ASSERT_TRUE(term->WaitFor("NO CARRIER (COM1)", StartUpMs)) << term->Screen();
    termios settings{};
    ASSERT_EQ(tcgetattr(tnc.Slave, &settings), 0);
    ASSERT_EQ(cfgetospeed(&settings), B9600);
    term->Keys("M-s");
    ASSERT_TRUE(term->WaitFor("COM1 Setup", 2000)) << term->Screen();
    term->Literal("5");  // 2400 baud
    for (int i = 0; i < 3; ++i) term->Keys("Enter");
    ASSERT_TRUE(term->WaitForGone("COM1 Setup")) << term->Screen();
    WaitUntil(
        [&] { return tcgetattr(tnc.Slave, &settings) == 0 && cfgetospeed(&settings) == B2400; },
        2000);
    EXPECT_EQ(cfgetospeed(&settings), B2400);
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
}

// A mode switch through ser2net to the simulator: F2, then RTTY.
TEST_F(Network, AModeSwitchReachesTheSimulatorBehindSer2net) {
    auto simulator = StartSimulator();
    auto ser2net = StartSer2net(dir + "/kam", true);
    auto term = StartProgram(Address("rfc2217"));
    ASSERT_TRUE(term->WaitFor("cmd:", StartUpMs)) << term->Screen();
    term->Keys("F2");  // taken when the start-up is over
    ASSERT_TRUE(term->WaitFor("1> RTTY", StartUpMs)) << term->Screen();
    term->Literal("1");
    std::string sent = SimulatorGot("RTTY ");
    EXPECT_NE(sent.find("RTTY "), std::string::npos) << sent;
    EXPECT_TRUE(term->WaitFor("RTTY", 10000)) << term->Screen();
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir, 30000), "0");
}
