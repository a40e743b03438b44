// tests/host/lines/tcp_socket_test.cpp — the TCP link made in the background, against a listening
// socket on the loopback address; its retries go by the simulated clock
#include "host/lines/tcp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "rig/sim_host.h"

namespace {

using Steady = std::chrono::steady_clock;

// A socket bound to a port of the system's choosing on 127.0.0.1: refusing until it listens.
struct FarSide {
    int Socket = -1, Peer = -1, Port = 0;
    FarSide() {
        Socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(Socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(Socket, reinterpret_cast<sockaddr*>(&address), &size);
        Port = ntohs(address.sin_port);
    }
    ~FarSide() {
        if (Peer >= 0) close(Peer);
        close(Socket);
    }
    void Listen() { ASSERT_EQ(listen(Socket, 4), 0); }
    std::string Address() const { return "127.0.0.1:" + std::to_string(Port); }
    void Accept() {
        pollfd p{Socket, POLLIN, 0};
        if (Peer < 0 && poll(&p, 1, 0) == 1) Peer = accept(Socket, nullptr, nullptr);
    }
};

// Polls the condition in real time, as the kernel moves the connection on.
template <typename Condition>
bool WaitUntilTrue(Condition condition, int ms = 2000) {
    auto end = Steady::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (Steady::now() > end) return false;
        usleep(2000);
    }
    return true;
}

struct TcpLinkTest : ::testing::Test {
    SimHost sim{0};
    FarSide far;
    char reason[100] = {};
    // Asks the link as its user does, until it is connected (or not); the far side takes the
    // connection meanwhile.
    bool Until(TcpLink& link, bool connected, int ms = 2000) {
        auto end = Steady::now() + std::chrono::milliseconds(ms);
        while (Steady::now() < end) {
            far.Accept();
            if (link.Connected() == connected) return true;
            usleep(2000);
        }
        return false;
    }
    void After(int64_t micros) { sim.Clock.AdvanceTo(sim.Clock.NowMicros + micros); }
};

TEST_F(TcpLinkTest, ANameThatIsNoAddressIsRefusedWithTheReason) {
    EXPECT_EQ(OpenTcpLink("127.0.0.1", reason, sizeof reason), nullptr);
    EXPECT_STREQ(reason, "not HOST:PORT");
    EXPECT_EQ(OpenTcpLink(":4532", reason, sizeof reason), nullptr);
    EXPECT_STREQ(reason, "not HOST:PORT");
}

TEST_F(TcpLinkTest, ConnectsInTheBackgroundAndCarriesBytesBothWays) {
    far.Listen();
    TcpLink* link = OpenTcpLink(far.Address().c_str(), reason, sizeof reason);
    ASSERT_NE(link, nullptr) << reason;
    ASSERT_TRUE(Until(*link, true));
    short events = 0;
    EXPECT_GE(link->PollFd(events), 0);
    EXPECT_EQ(events, POLLIN);
    ASSERT_TRUE(link->Write("+f\n"));
    char bytes[16] = {};
    ASSERT_EQ(recv(far.Peer, bytes, sizeof bytes, 0), 3);
    EXPECT_STREQ(bytes, "+f\n");
    ASSERT_EQ(send(far.Peer, "RPRT 0\n", 7, 0), 7);
    std::string got;
    auto end = Steady::now() + std::chrono::seconds(2);
    while (got.size() < 7 && Steady::now() < end) {
        int n = link->Read(bytes, sizeof bytes);
        got.append(bytes, static_cast<size_t>(n));
    }
    EXPECT_EQ(got, "RPRT 0\n");
}

// Refused: the reason, no descriptor to wait on, and no new try before its second is up.
TEST_F(TcpLinkTest, ARefusalIsTriedAgainAboutASecondLater) {
    TcpLink* link = OpenTcpLink(far.Address().c_str(), reason, sizeof reason);
    ASSERT_NE(link, nullptr) << reason;
    short events = 0;
    ASSERT_TRUE(WaitUntilTrue([&] { return !link->Connected() && link->PollFd(events) < 0; }));
    EXPECT_STREQ(link->Reason(), "Connection refused");
    far.Listen();
    After(500000);
    EXPECT_FALSE(Until(*link, true, 200));
    After(500000);
    EXPECT_TRUE(Until(*link, true));
}

// The far side closing is a drop with its reason; one that drops soon after each connection is
// asked ever less often.
TEST_F(TcpLinkTest, ADropIsTriedAgainAndAShortLivedOneLessOften) {
    far.Listen();
    TcpLink* link = OpenTcpLink(far.Address().c_str(), reason, sizeof reason);
    ASSERT_NE(link, nullptr) << reason;
    ASSERT_TRUE(Until(*link, true));
    close(far.Peer);
    far.Peer = -1;
    char bytes[8];
    ASSERT_TRUE(WaitUntilTrue([&] {
        link->Read(bytes, sizeof bytes);
        return !link->Connected();
    }));
    EXPECT_STREQ(link->Reason(), "connection closed");
    // Short-lived: the next try waits twice as long, 1.8 s.
    After(1000000);
    EXPECT_FALSE(Until(*link, true, 200));
    After(900000);
    ASSERT_TRUE(Until(*link, true));
    // One that lasted is asked again after about a second.
    After(3000000);
    link->Drop("answers garbage");
    EXPECT_STREQ(link->Reason(), "answers garbage");
    EXPECT_FALSE(link->Connected());
    After(1000000);
    EXPECT_TRUE(Until(*link, true));
}

}  // namespace
