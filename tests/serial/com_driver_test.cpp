// tests/serial/com_driver_test.cpp — the COM port driver against simulated peers
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/terminal_state.h"
#include "host/exit_chain.h"
#include "host/idle.h"
#include "host/port.h"
#include "host/video.h"
#include "rig/rig.h"
#include "rig/sim_host.h"
#include "screen/console.h"
#include "serial/com_driver.h"
#include "serial/com_port.h"
#include "serial/command_channel.h"
#include "serial/serial_state.h"

namespace {

constexpr int Baud1200 = 4, Baud38400 = 9;

// Starts the program's serial side as start-up does: every port the machine has is opened at
// 8N1 and starts receiving.
void StartPorts(int baudCode = Baud1200) {
    ResetTerminalState();
    ResetComPorts();
    ClearScreen();
    Serial.PortCount = static_cast<int16_t>(ComPortCount());
    for (Port port : AllPorts) {
        if (Number(port) > Serial.PortCount) break;
        ComOpen(port, baudCode, 0, 1, 8);
        InstallComIsr(port);
    }
}

int RingCount(Port port) {
    return Com(port).Count();
}

// Takes the next event, which must be a character; 0 when it is not.
uint8_t TakeChar(Port port) {
    PortEvent event;
    return ComTake(port, event) && event.IsCharacter() ? event.Char : 0;
}

// Waits as long as it takes for the port's next event, which must be a character.
uint8_t WaitForChar(Port port) {
    PortEvent event;
    while (!ComTake(port, event)) WaitForEvents();
    return event.IsCharacter() ? event.Char : 0;
}

void WaitUntil(SimHost& host, int64_t micros) {
    while (host.Clock.NowMicros < micros) WaitForEvents(micros - host.Clock.NowMicros);
}

std::string Row(int y) {
    std::string row;
    for (int x = 1; x <= ScreenColumns; ++x) row += static_cast<char>(Video().At(x, y).Char);
    return row.erase(row.find_last_not_of(' ') + 1);
}

// One character time at 38400 baud, 8N1, rounded up.
constexpr int64_t Frame38400 = 261;

// Sends count bytes 0, 1, 2, ... one frame apart, as a TNC at 38400 baud would.
void SendNumbered(SimPeer& peer, int64_t start, int first, int count) {
    for (int i = 0; i < count; ++i)
        peer.SendAt(start + i * Frame38400, std::string(1, static_cast<char>((first + i) % 251)));
}

TEST(SerialDriver, FullRingDropsTheNextCharacterUntilOneIsTaken) {
    // The ring fills from its start, and from a point where it wraps while full.
    for (int alreadyTaken : {0, 10}) {
        SCOPED_TRACE(alreadyTaken);
        SimHost host(1);
        StartPorts(Baud38400);
        host.Peers[Port::Com1].SendAt(1000, std::string(static_cast<size_t>(alreadyTaken), '-'));
        WaitUntil(host, 1000 + (alreadyTaken + 1) * Frame38400);
        ASSERT_EQ(TakeStream(Port::Com1).size(), static_cast<size_t>(alreadyTaken));

        int64_t start = host.Clock.NowMicros + 1000;
        SendNumbered(host.Peers[Port::Com1], start, 0, 1025);
        WaitUntil(host, start + 1030 * Frame38400);
        ASSERT_EQ(RingCount(Port::Com1), 1024);

        ASSERT_TRUE(Com(Port::Com1).Holds());
        EXPECT_EQ(TakeChar(Port::Com1), 0);
        host.Peers[Port::Com1].SendAt(host.Clock.NowMicros + 10, "Z");
        WaitUntil(host, host.Clock.NowMicros + 1000);

        std::string expected;
        for (int i = 1; i < 1024; ++i) expected += static_cast<char>(i % 251);
        EXPECT_EQ(TakeStream(Port::Com1),
                  expected + "Z");  // character 1024 was dropped, "Z" was kept
    }
}

// The ring goes round: after 1024 characters in and out, the next ones come in their order.
TEST(SerialDriver, TheRingKeepsTheOrderWhereItGoesRound) {
    SimHost host(1);
    StartPorts(Baud38400);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        int64_t start = host.Clock.NowMicros + 1000;
        SendNumbered(host.Peers[Port::Com1], start, round, 1000);
        WaitUntil(host, start + 1010 * Frame38400);
        std::string expected;
        for (int i = 0; i < 1000; ++i) expected += static_cast<char>((round + i) % 251);
        EXPECT_EQ(TakeStream(Port::Com1), expected);
    }
    host.Peers[Port::Com1].SendAt(host.Clock.NowMicros + 10, "ab");
    EXPECT_EQ(WaitForChar(Port::Com1), 'a');
    EXPECT_EQ(WaitForChar(Port::Com1), 'b');
}

// However long the ring stays full, the port goes on reading its line (what does not fit is
// dropped), and once characters are taken it keeps what comes again.
TEST(SerialDriver, TheReceivePathNeverStopsReading) {
    SimHost host(1);
    StartPorts(Baud38400);
    SimPeer& tnc = host.Peers[Port::Com1];
    int64_t start = host.Clock.NowMicros + 1000;
    SendNumbered(tnc, start, 0, 3000);
    WaitUntil(host, start + 3010 * Frame38400);
    EXPECT_EQ(RingCount(Port::Com1), 1024);
    EXPECT_TRUE(tnc.WireIdle() && tnc.Arrived.empty())
        << "the line was read while the ring was full";
    EXPECT_EQ(TakeStream(Port::Com1).size(), 1024u);
    tnc.SendAt(host.Clock.NowMicros + 10, "after");
    WaitUntil(host, host.Clock.NowMicros + 10 * Frame38400);
    EXPECT_EQ(TakeStream(Port::Com1), "after");

    // A loop that takes without ever waiting still has the line read.
    tnc.SendAt(host.Clock.NowMicros + 5000, "busy");
    std::string taken;
    for (int64_t end = host.Clock.NowMicros + 50000; host.Clock.NowMicros < end;) {
        PortEvent event;
        if (ComTake(Port::Com1, event)) taken += static_cast<char>(event.Char);
        host.Clock.AdvanceTo(host.Clock.NowMicros + 100);
    }
    EXPECT_EQ(taken, "busy");
}

TEST(SerialDriver, ErrorsAreWrittenOnALineOfTheirOwnAtTheCursor) {
    struct Case {
        const char* name;
        void (*act)();
        const char* message;
    };
    const Case cases[] = {
        {"open COM2", [] { ComOpen(Port::Com2, Baud38400, 0, 1, 8); },
         "Error!  COM2 not available"},
        {"install COM2", [] { InstallComIsr(Port::Com2); }, "Error!  COM2 not available"},
        {"install COM1 again", [] { InstallComIsr(Port::Com1); },
         "Error!  COM1 interrupt already installed"},
        {"remove COM2", [] { RemoveComIsr(Port::Com2); },
         "Error!  COM2 interrupt is not installed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimHost host(2);
        StartPorts();
        // The machine reports one port, though a second device is there.
        RemoveComIsr(Port::Com2);
        Serial.PortCount = 1;
        int baudBefore = host.Peers[Port::Com2].Baud;
        ClearScreen();
        ConsoleWrite("abc");

        c.act();

        EXPECT_EQ(Row(1), "abc");
        EXPECT_EQ(Row(2), c.message);
        EXPECT_EQ(Row(3), "");
        EXPECT_EQ(Video().CursorX, 1);
        EXPECT_EQ(Video().CursorY, 4);
        // Port 2 is left alone.
        EXPECT_FALSE(Serial.Ports[Port::Com2].IsrInstalled);
        EXPECT_EQ(host.Peers[Port::Com2].Baud, baudBefore);
        EXPECT_FALSE(host.Peers[Port::Com2].Dtr);
    }
}

// 1 is COM1, 2 is COM2, and any other number is no port at all.
TEST(SerialDriver, ANumberOtherThanOneOrTwoIsNoPort) {
    struct Case {
        int number;
        std::optional<Port> port;
    };
    for (Case c : {Case{1, Port::Com1},
                   {2, Port::Com2},
                   {0, std::nullopt},
                   {3, std::nullopt},
                   {-1, std::nullopt},
                   {258, std::nullopt}}) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(PortNumbered(c.number), c.port);
        if (c.port) {
            EXPECT_EQ(Number(*c.port), c.number);
        }
    }
}

TEST(SerialDriver, ThePortsAreTheDevicesThere) {
    for (int ports : {0, 1, 2}) {
        SCOPED_TRACE(ports);
        SimHost host(ports);
        ResetComPorts();
        EXPECT_EQ(ComPortCount(), ports);
    }
}

// A carrier change comes in its port's stream behind the text that came before it; the port's
// carrier follows it as it is taken.
TEST(SerialDriver, CarrierChangeReachesOnlyItsOwnPortAfterTheTextBeforeIt) {
    SimHost host(2);
    StartPorts();
    Serial.ActivePort = Port::Com1;
    host.Peers[Port::Com2].SendAt(10000, "CONNECTED");
    host.Peers[Port::Com2].CarrierAt(10000, true);
    WaitUntil(host, 100000);
    host.Peers[Port::Com2].SendAt(110000, "!");  // after the change
    WaitUntil(host, 150000);
    EXPECT_EQ(RingCount(Port::Com2), 10);
    EXPECT_EQ(RingCount(Port::Com1), 0);
    EXPECT_FALSE(Com(Port::Com1).Holds());
    std::string taken;
    while (taken.size() < 9) {
        EXPECT_FALSE(Com(Port::Com2).Carrier()) << "before \"" << taken << "\" was taken";
        uint8_t c = TakeChar(Port::Com2);
        ASSERT_NE(c, 0);
        taken += static_cast<char>(c);
    }
    EXPECT_EQ(taken, "CONNECTED");
    EXPECT_FALSE(Com(Port::Com2).Carrier());
    EXPECT_EQ(TakeStream(Port::Com2), "{carrier on}!");
    EXPECT_TRUE(Com(Port::Com2).Carrier());
    EXPECT_FALSE(Com(Port::Com1).Carrier());

    host.Peers[Port::Com1].CarrierAt(200000, true);
    host.Peers[Port::Com2].CarrierAt(300000, false);
    WaitUntil(host, 250000);
    EXPECT_EQ(TakeStream(Port::Com1), "{carrier on}");
    EXPECT_EQ(TakeStream(Port::Com2), "");
    WaitUntil(host, 350000);
    EXPECT_EQ(TakeStream(Port::Com1), "");
    EXPECT_EQ(TakeStream(Port::Com2), "{carrier off}");
    EXPECT_TRUE(Com(Port::Com1).Carrier());
    EXPECT_FALSE(Com(Port::Com2).Carrier());
}

// A device gone away, one back and the carrier each take their place in the stream behind the
// text that came before them, however long the text waits to be taken.
TEST(SerialDriver, TheStreamKeepsEachChangeWhereItCame) {
    SimHost host(1);
    StartPorts();
    SimPeer& tnc = host.Peers[Port::Com1];
    tnc.SendAt(10000, "last words");
    tnc.HangUpAt(200000);
    tnc.ComeBackAt(400000, true);
    tnc.SendAt(500000, "hello");
    tnc.CarrierAt(600000, false);
    tnc.SendAt(700000, "!");
    WaitUntil(host, 800000);
    EXPECT_TRUE(Com(Port::Com1).Present());
    EXPECT_EQ(TakeStream(Port::Com1), "last words{gone}{back}{carrier on}hello{carrier off}!");
    EXPECT_FALSE(Com(Port::Com1).Carrier());
}

// A line that changes faster than anyone reads loses flaps, never the state it ends in, nor a
// device gone and back among the carrier's changes.
TEST(SerialDriver, ALineThatFlapsKeepsTheStateItEndsIn) {
    for (int flaps : {7, 8, 9, 30}) {
        SCOPED_TRACE(flaps);
        SimHost host(1);
        StartPorts();
        SimPeer& tnc = host.Peers[Port::Com1];
        tnc.SendAt(1000, "x");
        int64_t at = 100000;
        for (int i = 1; i <= flaps; ++i, at += 20000) tnc.CarrierAt(at, i % 2 == 1);
        WaitUntil(host, at);
        std::string stream = TakeStream(Port::Com1);
        ASSERT_EQ(stream.substr(0, 1), "x");
        EXPECT_EQ(Com(Port::Com1).Carrier(), flaps % 2 == 1) << stream;

        tnc.SendAt(at, "y");
        for (int i = 1; i <= flaps; ++i) tnc.CarrierAt(at += 20000, i % 2 == 0);
        tnc.HangUpAt(at += 20000);
        tnc.ComeBackAt(at += 20000, true);
        for (int i = 1; i <= flaps; ++i) tnc.CarrierAt(at += 20000, i % 2 == 0);
        WaitUntil(host, at + 100000);
        stream = TakeStream(Port::Com1);
        ASSERT_EQ(stream.substr(0, 1), "y");
        size_t gone = stream.find("{gone}"), back = stream.find("{back}");
        EXPECT_NE(gone, std::string::npos) << stream;
        EXPECT_GT(back, gone) << stream;
        EXPECT_EQ(Com(Port::Com1).Carrier(), flaps % 2 == 0) << stream;
    }
}

TEST(SerialDriver, InstallTakesTheCarrierAsItIs) {
    SimHost host(1);
    host.Peers[Port::Com1].CarrierOn = true;
    StartPorts();
    EXPECT_TRUE(Com(Port::Com1).Carrier());
    EXPECT_EQ(TakeStream(Port::Com1), "");
}

// Records the order in which the ports' modem lines drop and the exit chain runs.
std::vector<std::string> exitLog;
struct LoggingPeer : SimPeer {
    int Port = 0;
    void SetModemLines(bool dtr, bool rts) override {
        SimPeer::SetModemLines(dtr, rts);
        if (!dtr && !rts) exitLog.push_back("COM" + std::to_string(Port) + " off");
    }
};
void EarlierExitHandler() {
    exitLog.push_back("earlier handler");
}

TEST(SerialDriver, ProgramEndRemovesBothPortsInOrderAndHandsOver) {
    SimHost host(2);
    PerPort<LoggingPeer> peers;
    HostServices services = Host();
    for (Port port : AllPorts) {
        peers[port].Clock = &host.Clock;
        peers[port].Port = Number(port);
        services.lines[port] = &peers[port];
    }
    UseHost(services);
    exitLog.clear();
    InstallExitHandler(EarlierExitHandler);
    InstallComExitHandler();
    ResetTerminalState();
    ResetComPorts();
    Serial.PortCount = 2;
    for (Port port : AllPorts) {
        ComOpen(port, Baud1200, 0, 1, 8);
        InstallComIsr(port);
    }
    exitLog.clear();

    EXPECT_THROW(TheProcess().Exit(1, ""), ProgramExit);

    EXPECT_EQ(exitLog, (std::vector<std::string>{"COM1 off", "COM2 off", "earlier handler"}));
    EXPECT_FALSE(Serial.Ports[Port::Com1].IsrInstalled);
    EXPECT_FALSE(Serial.Ports[Port::Com2].IsrInstalled);
    EXPECT_FALSE(peers[Port::Com1].Rts);
    EXPECT_FALSE(peers[Port::Com2].Rts);
    // Nothing is kept any more.
    peers[Port::Com1].SendAt(host.Clock.NowMicros + 10, "late");
    WaitUntil(host, host.Clock.NowMicros + 100000);
    EXPECT_EQ(RingCount(Port::Com1), 0);
}

TEST(SerialDriver, ExitHandlerLeavesAPortThatWasNeverInstalled) {
    SimHost host(2);
    exitLog.clear();
    InstallExitHandler(EarlierExitHandler);
    InstallComExitHandler();
    ResetTerminalState();
    ResetComPorts();
    ClearScreen();
    Serial.PortCount = 2;
    ComOpen(Port::Com1, Baud1200, 0, 1, 8);
    InstallComIsr(Port::Com1);
    RunExitHandlers();
    EXPECT_EQ(exitLog, std::vector<std::string>{"earlier handler"});
    EXPECT_EQ(Row(1), "");  // no "not installed" complaint for COM2
    EXPECT_FALSE(Serial.Ports[Port::Com1].IsrInstalled);
    EXPECT_FALSE(host.Peers[Port::Com1].Dtr);
}

TEST(SerialDriver, ExitHandlerInstalledTwiceRunsOnceAndHandsOver) {
    SimHost host(2);
    exitLog.clear();
    InstallExitHandler(EarlierExitHandler);
    InstallComExitHandler();
    InstallComExitHandler();
    ResetTerminalState();
    ResetComPorts();
    ComOpen(Port::Com1, Baud1200, 0, 1, 8);
    InstallComIsr(Port::Com1);
    RunExitHandlers();
    EXPECT_EQ(exitLog, std::vector<std::string>{"earlier handler"});
    EXPECT_FALSE(Serial.Ports[Port::Com1].IsrInstalled);
}

TEST(SerialDriver, ReceivedBurstIsPacedLikeTheWire) {
    struct Case {
        int baudCode, parityCode, stopBits, dataBits;
        double frameMicros;
    };
    for (Case c : {Case{Baud1200, 0, 1, 8, 8333.33},
                   {Baud1200, 3, 2, 7, 9166.67},
                   {2, 1, 1, 7, 33333.33},
                   {Baud38400, 0, 1, 8, 260.42}}) {
        SCOPED_TRACE(c.frameMicros);
        SimHost host(1);
        StartPorts();
        ComOpen(Port::Com1, c.baudCode, c.parityCode, c.stopBits, c.dataBits);
        host.Peers[Port::Com1].SendAt(100000, "0123456789");
        std::vector<int64_t> arrivals;
        while (arrivals.size() < 10 && host.Clock.NowMicros < 2000000) {
            WaitForEvents();
            for (int n = RingCount(Port::Com1); static_cast<int>(arrivals.size()) < n;)
                arrivals.push_back(host.Clock.NowMicros);
        }
        ASSERT_EQ(arrivals.size(), 10u);
        for (size_t k = 0; k < arrivals.size(); ++k)
            EXPECT_NEAR(static_cast<double>(arrivals[k]), 100000 + k * c.frameMicros, 1.0) << k;
        EXPECT_EQ(TakeStream(Port::Com1), "0123456789");
    }
}

TEST(SerialDriver, LineSettingsReachTheDevice) {
    struct Case {
        int baudCode, parityCode, stopBits, dataBits;
        int baud;
        Parity parity;
    };
    for (Case c : {Case{0, 0, 1, 8, 110, Parity::None},
                   {1, 1, 1, 7, 150, Parity::Odd},
                   {4, 3, 2, 7, 1200, Parity::Even},
                   {7, 2, 1, 8, 9600, Parity::None},
                   {8, 0, 2, 5, 19200, Parity::None},
                   {9, 1, 1, 6, 38400, Parity::Odd}}) {
        SCOPED_TRACE(c.baud);
        SimHost host(1);
        ResetTerminalState();
        ResetComPorts();
        Serial.PortCount = 1;
        ComOpen(Port::Com1, c.baudCode, c.parityCode, c.stopBits, c.dataBits);
        const SimPeer& peer = host.Peers[Port::Com1];
        EXPECT_EQ(peer.Baud, c.baud);
        EXPECT_EQ(peer.LineParity, c.parity);
        EXPECT_EQ(peer.DataBits, c.dataBits);
        EXPECT_EQ(peer.StopBits, c.stopBits);
        EXPECT_TRUE(peer.Dtr);
        EXPECT_TRUE(peer.Rts);
    }
}

TEST(SerialDriver, ReopeningAnInstalledPortKeepsItReceiving) {
    SimHost host(1);
    StartPorts();
    ComOpen(Port::Com1, 7, 3, 1, 7);
    EXPECT_EQ(host.Peers[Port::Com1].Baud, 9600);
    EXPECT_EQ(host.Peers[Port::Com1].LineParity, Parity::Even);
    host.Peers[Port::Com1].SendAt(host.Clock.NowMicros + 1000, "abc");
    WaitUntil(host, host.Clock.NowMicros + 100000);
    EXPECT_EQ(TakeStream(Port::Com1), "abc");
}

TEST(SerialDriver, ATakeWaitsForTheActivePortOrAnyGiven) {
    SimHost host(2);
    StartPorts();
    Serial.ActivePort = Port::Com1;
    host.Peers[Port::Com2].SendAt(3000000, "x");
    host.Peers[Port::Com1].SendAt(5000000, "y");
    WaitUntil(host, 4000000);
    EXPECT_FALSE(ComCharReady());  // the byte waits in COM2's ring
    Serial.ActivePort = Port::Com2;
    EXPECT_TRUE(ComCharReady());
    EXPECT_EQ(WaitForChar(Port::Com2), 'x');
    EXPECT_FALSE(ComCharReady());

    int presentsBefore = host.Screen.Presents;
    EXPECT_EQ(WaitForChar(Port::Com1), 'y');
    EXPECT_EQ(host.Clock.NowMicros, 5000000);
    // It waited in the idle wait, about once a second, not in a spin.
    EXPECT_LE(host.Screen.Presents - presentsBefore, 3);
}

}  // namespace
