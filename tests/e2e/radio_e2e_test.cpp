// The radio's frequency read through hamlib's rigctld, in a real terminal on the simulated KAM:
// Debian's rigctld with its dummy rig, and a listener of the test's own playing a rigctld gone
// wrong.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "peers.h"
#include "station.h"

namespace {

constexpr const char* Rigctld = "/usr/bin/rigctld";
constexpr const char* Rigctl = "/usr/bin/rigctl";

// COM1 at 1200 baud (code 4), the simulated KAM's own speed.
constexpr const char* Config =
    "N0CALL\r\nNOCL\r\nC\r\n30\r\n\r\nbeacon\r\n1\r\n4\r\n1\r\n8\r\n0\r\n2\r\nR\r\n13\r\n1\r\n";

struct RadioLine : SimulatedStation {
    int port = 0;
    int heldPort = -1;
    RadioLine() : SimulatedStation({.name = "radio"}) {}
    void SetUp() override {
        if (access(Rigctld, X_OK) != 0 || access(Rigctl, X_OK) != 0)
            GTEST_SKIP() << "rigctld and rigctl (libhamlib-utils) are not installed";
        Write("TMARK.SYS", Config);
        Write("test.world", "set mycall N0CALL\n");
        heldPort = HoldPort(port);
    }
    void TearDown() override {
        if (heldPort >= 0) close(heldPort);
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port); }
    // rigctld with the dummy rig on the test's port, once it listens.
    std::unique_ptr<Child> StartRigctld() {
        auto child =
            std::make_unique<Child>(std::vector<std::string>{Rigctld, "-m", "1", "-T", "127.0.0.1",
                                                             "-t", std::to_string(port)},
                                    dir + "/rigctld.log");
        EXPECT_TRUE(WaitUntil([&] { return Listening(port); }, 5000))
            << ReadFile(dir + "/rigctld.log");
        return child;
    }
    // The dummy rig's frequency changed from outside, as another program would.
    void SetFrequency(const std::string& hz) {
        Shell(std::string(Rigctl) + " -m 2 -r " + Address() + " F " + hz);
    }
    // The rig named in one of its three ways: the option, the environment, TMARK.DEV.
    enum class Named { ByOption, ByEnvironment, InTmarkDev };
    std::unique_ptr<Tmux> StartWithRig(Named named = Named::ByOption) {
        StartSimulator();
        if (named == Named::InTmarkDev) Write("TMARK.DEV", "# the shack\nRIG=" + Address() + "\n");
        auto term = named == Named::ByOption ? StartProgram("N --rig " + Address())
                    : named == Named::ByEnvironment
                        ? StartProgram("N", "env TIDEMARK_RIG=" + Address())
                        : StartProgram("N", "env -u TIDEMARK_RIG");
        // The start-up ends with the monitor filter's lines and the monitor on.
        EXPECT_TRUE(SimulatorGot("MCOM ON\rMONITOR ON\r")) << FromTerminal();
        return term;
    }
    // The time the process has run on a processor, in nanoseconds, finer than its clock ticks.
    static long long RunNanos(pid_t pid) {
        std::ifstream file("/proc/" + std::to_string(pid) + "/schedstat");
        long long nanos = -1;
        file >> nanos;
        return nanos;
    }
    int ProgramPid() {
        std::string pids =
            Shell("pgrep -f -n '^" + std::string(TIDEMARK_BINARY) + " --com1 " + dir + "/kam'");
        return pids.empty() ? 0 : std::stoi(pids);
    }
    // Whether a key typed now is echoed in the transmit window within the time.
    static bool Echoes(Tmux& term, const std::string& keys, int ms) {
        term.Literal(keys);
        return term.WaitFor(keys, ms);
    }
};

}  // namespace

TEST_F(RadioLine, TheDummyRigsFrequencyShowsInKilohertzAndFollowsTheRig) {
    auto rigctld = StartRigctld();
    auto term = StartWithRig(Named::InTmarkDev);
    ASSERT_TRUE(term->WaitFor("145000.00 kHz", 5000)) << term->Screen();  // the dummy's own
    SetFrequency("14085000");
    ASSERT_TRUE(term->WaitFor("14085.00 kHz", 2000)) << term->Screen();
    EXPECT_NE(term->Row(2).find(" RECEIVE "), std::string::npos);  // on the rule, beside its label
    SetFrequency("7040000");
    EXPECT_TRUE(term->WaitFor("7040.00 kHz", 2000)) << term->Screen();
    EXPECT_EQ(term->Screen().find("14085"), std::string::npos);
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir, 20000), "0");
}

// A QSO logged with Alt-W gets the rig's frequency and its band, and the Cabrillo export
// writes the frequency in kHz.
TEST_F(RadioLine, ALoggedQsoHasTheRigsFrequencyAndBand) {
    auto rigctld = StartRigctld();
    SetFrequency("7040000");
    auto term = StartWithRig();
    ASSERT_TRUE(term->WaitFor("7040.00 kHz", 5000)) << term->Screen();
    term->Keys("M-w");
    ASSERT_TRUE(term->WaitFor("Log QSO")) << term->Screen();
    EXPECT_NE(term->Screen().find("40m"), std::string::npos) << term->Screen();
    term->Keys("Tab");  // from the exchange received round to the call
    term->Literal("N0ABC");
    ASSERT_TRUE(term->WaitFor("N0ABC")) << term->Screen();
    term->Keys("Enter");
    ASSERT_TRUE(term->WaitForGone("Log QSO")) << term->Screen();
    std::string logged = ReadFile(dir + "/TMARK.ADI");
    EXPECT_NE(logged.find("<FREQ:8>7.040000"), std::string::npos) << logged;
    EXPECT_NE(logged.find("<BAND:3>40m"), std::string::npos) << logged;
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir, 20000), "0");
    std::string cabrillo = Shell("cd " + dir + " && " + TIDEMARK_BINARY + " --cabrillo");
    EXPECT_NE(cabrillo.find("\r\nQSO:  7040 "), std::string::npos) << cabrillo;
}

// rigctld ended: said once, no processor time while the program tries again, the keys go on;
// rigctld started again on the same port: back within the back-off, with the frequency.
TEST_F(RadioLine, AGoneRigCostsNoProcessorTimeAndIsBackWhenRigctldIs) {
    auto rigctld = StartRigctld();
    auto term = StartWithRig();
    ASSERT_TRUE(term->WaitFor("145000.00 kHz", 5000)) << term->Screen();
    int pid = ProgramPid();
    ASSERT_GT(pid, 0);

    rigctld->Stop();
    ASSERT_TRUE(term->WaitFor("rig: " + Address() + " has gone away: connection closed", 3000))
        << term->Screen();
    EXPECT_TRUE(term->WaitForGone("kHz", 2000)) << term->Row(2);
    // Five seconds of the program's own clock on row 1, while it tries rigctld again.
    auto clock = [&] { return term->Row(1).substr(9, 8); };
    auto nextTick = [&] {
        std::string shown = clock();
        return WaitUntil([&] { return clock() != shown; }, 3000);
    };
    ASSERT_TRUE(nextTick()) << term->Screen();
    long long before = RunNanos(pid);
    ASSERT_GE(before, 0) << "no /proc/" << pid << "/schedstat";
    auto begun = std::chrono::steady_clock::now();
    for (int second = 0; second < 5; ++second) ASSERT_TRUE(nextTick()) << term->Screen();
    std::chrono::duration<double> idle = std::chrono::steady_clock::now() - begun;
    double percent = static_cast<double>(RunNanos(pid) - before) / 1e7 / idle.count();
    EXPECT_LT(percent, 0.1);
    EXPECT_TRUE(Echoes(*term, "qzx", 1000)) << term->Screen();

    rigctld = StartRigctld();
    EXPECT_TRUE(term->WaitFor("rig: " + Address() + " is back", 3000)) << term->Screen();
    EXPECT_TRUE(term->WaitFor("145000.00 kHz", 2000)) << term->Screen();
    std::string screen = term->Screen();
    EXPECT_EQ(screen.find("has gone away"), screen.rfind("has gone away"));  // said once
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir, 20000), "0");
}

// A rigctld of the test's own on its port, in a thread of the test: it answers as the dummy rig
// does on 14,085 kHz until it is told to go wrong, then answers garbage, a line that never
// ends, or nothing at all.
struct FakeRigctld {
    enum class Way { Right, Garbage, Endless, Silent };
    std::atomic<Way> way{Way::Right};
    std::atomic<bool> stop{false};
    int listener = -1;
    std::thread serving;

    explicit FakeRigctld(int port) : listener(ListenOn(port)) {
        serving = std::thread([this] { Serve(); });
    }
    ~FakeRigctld() {
        stop = true;
        serving.join();
        if (listener >= 0) close(listener);
    }
    void Serve() {
        int peer = -1;
        std::string questions;
        while (!stop) {
            pollfd fds[2] = {{listener, POLLIN, 0}, {peer, POLLIN, 0}};
            poll(fds, peer >= 0 ? 2 : 1, 20);
            if (fds[0].revents & POLLIN) {
                if (peer >= 0) close(peer);  // the program has let the last one go
                peer = accept(listener, nullptr, nullptr);
                questions.clear();
            }
            if (peer < 0) continue;
            if (way == Way::Endless) {
                std::string line(4096, 'x');
                send(peer, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            }
            if (!(fds[1].revents & (POLLIN | POLLHUP))) continue;
            char bytes[256];
            ssize_t n = recv(peer, bytes, sizeof bytes, MSG_DONTWAIT);
            if (n <= 0) {
                close(peer);
                peer = -1;
                continue;
            }
            questions.append(bytes, static_cast<size_t>(n));
            for (size_t end; (end = questions.find('\n')) != std::string::npos;) {
                std::string answer = Answer(questions.substr(0, end));
                questions.erase(0, end + 1);
                send(peer, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            }
        }
        if (peer >= 0) close(peer);
    }
    std::string Answer(const std::string& question) {
        switch (way.load()) {
            case Way::Right:
                if (question == "+f") return "get_freq:\nFrequency: 14085000\nRPRT 0\n";
                if (question == "+m") return "get_mode:\nMode: PKTLSB\nPassband: 2400\nRPRT 0\n";
                return "RPRT -4\n";
            case Way::Garbage:
                return "\x01\x02 this is not rigctld\n";
            default:
                return "";
        }
    }
};

// Whatever the rig does wrong, the keys go on and the reason is said.
TEST_F(RadioLine, ARigctldGoneWrongIsNamedWithItsReasonAndTheKeysGoOn) {
    struct Case {
        FakeRigctld::Way way;
        std::string reason;
    };
    const Case cases[] = {
        {FakeRigctld::Way::Garbage, "answers garbage"},
        {FakeRigctld::Way::Endless, "answers a line too long"},
        {FakeRigctld::Way::Silent, "does not answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        FakeRigctld rigctld(port);
        ASSERT_GE(rigctld.listener, 0);
        auto term = StartWithRig(Named::ByEnvironment);
        ASSERT_TRUE(term->WaitFor("14085.00 kHz", 5000)) << term->Screen();
        rigctld.way = c.way;
        EXPECT_TRUE(Echoes(*term, "qzx", 1000)) << term->Screen();
        EXPECT_TRUE(term->WaitFor("rig: " + Address() + " has gone away: " + c.reason, 6000))
            << term->Screen();
        EXPECT_TRUE(Echoes(*term, "wvu", 1000)) << term->Screen();
        EXPECT_EQ(term->Screen().find("kHz"), std::string::npos);
        term->Keys("M-x");
        EXPECT_EQ(WaitForExitCode(dir, 20000), "0");
        std::remove((dir + "/exit.code").c_str());
        kill(simulatorPid, SIGTERM);  // the next case starts its own
        WaitUntil([&] { return !Running(simulatorPid); }, 5000);
        simulatorPid = 0;
    }
}
