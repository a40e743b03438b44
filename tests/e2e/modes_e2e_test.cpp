// Mode control in a real terminal against the simulated KAM: the mode menu, speed, transmit and
// receive, the help screen, the monitor filter, the heard list and the shutdown set-up.
#include <gtest/gtest.h>

#include <cstring>

#include "station.h"

namespace {

constexpr const char* World =
    "set mycall N0CALL\n"
    "station N0CHT chat\n"
    "station N0BOX-1 mailbox\n";

constexpr const char* RttyLines[] = {"ECHO OFF\r",  "FLOW OFF\r", "INVERT OFF\r", "XMITECHO ON\r",
                                     "DIDDLE ON\r", "SH 170  \r", "USOS ON\r",    "RTTY 45  \r"};

// COM1 at 1200 baud (code 4), the simulated KAM's own speed.
constexpr const char* Config =
    "N0CALL\r\nNOCL\r\nC\r\n30\r\n\r\nbeacon\r\n1\r\n4\r\n1\r\n8\r\n0\r\n2\r\nR\r\n13\r\n1\r\n";

struct ModesOnTheSimulator : SimulatedStation {
    ModesOnTheSimulator() : SimulatedStation({.name = "modes", .answerTimeoutMs = 10000}) {}
    void SetUp() override {
        Write("TMARK.SYS", Config);
        Write("test.world", World);
    }
    // The screen without the clock, which goes on.
    std::string ScreenWithoutClock(Tmux& term) {
        std::string screen = term.Screen();
        return screen.substr(0, 9) + screen.substr(17);
    }
};

}  // namespace

TEST_F(ModesOnTheSimulator, SwitchesModesStepsSpeedAndShowsMenusAndTheHeardList) {
    auto term = Start();
    ASSERT_TRUE(SimulatorGot("MCOM ON\rMONITOR ON\r")) << FromTerminal();
    ASSERT_TRUE(term->WaitFor("VHF Packet")) << term->Screen();

    // F2, 1: RTTY, its eight lines each followed by its pause.
    size_t mark = FromTerminal().size();
    term->Keys("F2");
    ASSERT_TRUE(term->WaitFor("8> NAVTEX/AMTEX")) << term->Screen();
    term->Literal("1");
    ASSERT_TRUE(SimulatorGot("RTTY 45  \r", mark)) << FromTerminal().substr(mark);
    std::string sent = FromTerminal();
    size_t at = sent.find(
        "\x03"
        "ECHO OFF\r",
        mark);
    ASSERT_NE(at, std::string::npos) << sent.substr(mark);
    ++at;
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(RttyLines[i]);
        ASSERT_EQ(sent.compare(at, std::strlen(RttyLines[i]), RttyLines[i]), 0) << sent.substr(at);
        size_t end = at + std::strlen(RttyLines[i]);
        if (i < 7) {
            // The simulator's own read times: a loaded machine may read a line's CR late.
            EXPECT_GE(ArrivalOf(end) - ArrivalOf(end - 1), 180);
        }
        at = end;
    }
    ASSERT_TRUE(term->WaitFor("RTTY")) << term->Row(23);
    EXPECT_TRUE(term->WaitFor("-RTTY 45-")) << term->Screen();  // the simulator's banner
    std::string status = term->Row(23);
    EXPECT_NE(status.find("RTTY"), std::string::npos) << status;
    EXPECT_NE(status.find("Baud:45"), std::string::npos) << status;
    EXPECT_NE(status.find("Shift:170"), std::string::npos) << status;

    // Right arrow: 50 baud.
    mark = FromTerminal().size();
    term->Keys("Right");
    EXPECT_TRUE(
        SimulatorGot("\x03"
                     "2",
                     mark))
        << FromTerminal().substr(mark);
    EXPECT_TRUE(term->WaitFor("Baud:50")) << term->Row(23);

    // F10 and F8: transmit and receive.
    mark = FromTerminal().size();
    term->Keys("F10");
    EXPECT_TRUE(SimulatorGot("\x03T\r", mark));
    EXPECT_TRUE(term->WaitFor("Transmit")) << term->Row(23);
    mark = FromTerminal().size();
    term->Keys("F8");
    EXPECT_TRUE(SimulatorGot("\x18\x03R\r", mark)) << FromTerminal().substr(mark);
    EXPECT_TRUE(term->WaitFor("Receive")) << term->Row(23);

    // F2, 6: back to VHF Packet.
    mark = FromTerminal().size();
    term->Keys("F2");
    ASSERT_TRUE(term->WaitFor("6> VHF Packet")) << term->Screen();
    term->Literal("6");
    ASSERT_TRUE(SimulatorGot("MCOM ON\r", mark)) << FromTerminal().substr(mark);
    EXPECT_EQ(FromTerminal().compare(mark, 14, "\x03X\rMONITOR OFF"), 0)
        << FromTerminal().substr(mark);
    ASSERT_TRUE(term->WaitFor("VHF Packet")) << term->Row(23);
    ASSERT_TRUE(term->WaitFor("[Every]")) << term->Row(1);

    // F1: the help; Enter closes it and the screen is as it was, once the simulator's answers
    // have all come.
    std::string before;
    ASSERT_TRUE(WaitUntilSettled([&] { return ScreenWithoutClock(*term); }, before));
    mark = FromTerminal().size();
    term->Keys("F1");
    ASSERT_TRUE(term->WaitFor("Press <ENTER> to Continue")) << term->Screen();
    EXPECT_TRUE(term->WaitFor("<Alt><E> Local Echo OFF")) << term->Screen();
    term->Keys("Escape");  // taken, and nothing done: the help ends at Enter only
    term->Keys("Enter");
    ASSERT_TRUE(term->WaitForGone("Press <ENTER> to Continue")) << term->Screen();
    EXPECT_EQ(ScreenWithoutClock(*term), before);

    // Alt-R, 4: the own station only. Its lines are the first the TNC has had since the help:
    // neither key went there.
    term->Keys("M-r");
    ASSERT_TRUE(term->WaitFor("4> My Station Only")) << term->Screen();
    term->Literal("4");
    const std::string filter = "MALL OFF\rMBEACON OFF\rMRESP OFF\rMCON ON\rMCOM OFF\r";
    EXPECT_TRUE(SimulatorGot(filter, mark)) << FromTerminal().substr(mark);
    EXPECT_EQ(FromTerminal().compare(mark, filter.size(), filter), 0)
        << FromTerminal().substr(mark);
    EXPECT_TRUE(term->WaitFor("[MYSLF]")) << term->Row(1);

    // Alt-H: the simulator's heard list; a key closes it and the monitor comes back on.
    mark = FromTerminal().size();
    term->Keys("M-h");
    ASSERT_TRUE(term->WaitFor("Press Any Key to Continue")) << term->Screen();
    EXPECT_TRUE(term->WaitFor("N0BOX-1")) << term->Screen();
    EXPECT_TRUE(term->WaitFor("N0CHT")) << term->Screen();
    term->Keys("Enter");
    EXPECT_TRUE(SimulatorGot("MH\rMONITOR ON\r\r", mark)) << FromTerminal().substr(mark);
    EXPECT_TRUE(term->WaitForGone("Press Any Key to Continue")) << term->Screen();

    // Alt-X: the set-up again, the monitor left off, the filter in force after it.
    mark = FromTerminal().size();
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
    std::string end = FromTerminal().substr(mark);
    EXPECT_EQ(end.find("\x03MONITOR OFF\rFLOW OFF\r"), 0u) << end;
    EXPECT_TRUE(
        end.ends_with("MCON OFF\rMONITOR OFF\r"
                      "MALL OFF\rMBEACON OFF\rMRESP OFF\rMCON ON\rMCOM OFF\r"))
        << end;
}
