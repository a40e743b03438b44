// The operating aids on HF in a real terminal against the simulated KAM: the auto-CQ in RTTY
// answered by a station (also by one that puts a control character into its call, and at 300
// baud, where the call stays for the replies), the SELCAL proposed and linked in AMTOR ARQ, and
// a message with the serial number in RTTY.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "station.h"

namespace {

constexpr const char* Common =
    "set mycall N0CALL\n"
    "set connect-delay 1\n"
    "set answer-delay 3\n"
    "set tx-scale 1\n"
    "set speed 38400\n";

constexpr const char* Answering =
    "station N0ABC hf\n"
    "  modes RTTY CW\n"
    "  reply {MYCALL} DE N0ABC N0ABC - UR RST 599 - {MYCALL} DE N0ABC K\n"
    "station N0DX hf\n"
    "  modes AMTOR\n"
    "  reply {MYCALL} DE N0DX N0DX K\n";

// A station whose call carries a Ctrl-C and a line end: it must never become a TNC command.
constexpr const char* Hostile =
    "station N0EVL hf\n"
    "  modes RTTY\n"
    "  reply {MYCALL} DE N0EVL\\x03X\\x0dMYCALL EVIL K\n";

// Line 4, the listen time, is 20; line 15, the next serial number, 42.
constexpr const char* Config =
    "N0CALL\r\nNOCL\r\nC\r\n20\r\n\r\nbeacon\r\n1\r\n9\r\n1\r\n8\r\n0\r\n1\r\nR\r\n13\r\n"
    "42\r\n";

struct AidsOnHf : SimulatedStation {
    AidsOnHf() : SimulatedStation({.name = "aids-hf", .answerTimeoutMs = 10000}) {}
    void SetUp() override {
        Write("TMARK.SYS", Config);
        Write("NR.MSG", "UR NR # BK\r\n \r\n \r\n \r\n \r\n \r\n \r\n \r\n \r\n");
    }
    std::unique_ptr<Tmux> Start(const std::string& stations) {
        Write("test.world", std::string(Common) + stations);
        return SimulatedStation::Start();
    }
    // F2 and a mode's key; true once the status line shows the mode.
    bool SwitchTo(Tmux& term, const std::string& key, std::string_view mode) {
        term.Keys("F2");
        if (!term.WaitFor("8> NAVTEX/AMTEX")) return false;
        term.Literal(key);
        return WaitUntil(
            [&] {
                return term.Row(23).find(mode) != std::string::npos &&
                       term.Screen().find("8> NAVTEX/AMTEX") == std::string::npos;
            },
            10000);
    }
    // F6 in RTTY: the CQ goes out between the transmit and delay-receive switches, its echo
    // comes back at RTTY's six characters a second, and the listen counts down.
    void CallCqInRtty(Tmux& term) {
        size_t setUp = FromTerminal().size();
        ASSERT_TRUE(SwitchTo(term, "1", "RTTY")) << term.Screen();
        // The mode's last line: what comes after it is the CQ's.
        ASSERT_TRUE(SimulatorGot("RTTY 45  \r", setUp)) << FromTerminal().substr(setUp);
        size_t mark = FromTerminal().size();
        size_t echoFrom = Bytes(tncsim::LogDirection::ToTerminal).size();
        term.Keys("F6");
        ASSERT_TRUE(
            SimulatorGot(" K K K \r\n\x03"
                         "E\r",
                         mark))
            << FromTerminal().substr(mark);
        EXPECT_EQ(FromTerminal().substr(mark, 3), "\x03T\r");
        EXPECT_NE(FromTerminal().find(" CQ  CQ  CQ  DE N0CALL N0CALL N0CALL K K K \r\n", mark),
                  std::string::npos);
        ASSERT_TRUE(term.WaitFor("AUTO CQ: #1")) << term.Row(23);
        ASSERT_TRUE(term.WaitFor(" LISTENING 20", 40000)) << term.Row(23);
        EXPECT_TRUE(term.WaitFor(" LISTENING 18", 5000)) << term.Row(23);
        // The echo of the RY line to the own call's " K ", about 70 characters, took over 9 s.
        std::string echo = Bytes(tncsim::LogDirection::ToTerminal);
        size_t ry = echo.find("RYRY", echoFrom);
        size_t k = echo.find("N0CALL K", ry);
        ASSERT_NE(k, std::string::npos) << echo.substr(echoFrom);
        EXPECT_GT(SentAt(k) - SentAt(ry), 9000);
        EXPECT_LT(SentAt(k) - SentAt(ry), 15000);
    }
};

}  // namespace

TEST_F(AidsOnHf, AStationAnswersTheAutoCqAndItsCallIsTaken) {
    auto term = Start(Answering);
    ASSERT_TRUE(term->WaitFor("cmd:")) << term->Screen();
    CallCqInRtty(*term);
    ASSERT_TRUE(term->WaitFor("N0ABC          Receive", 30000)) << term->Row(23);
    EXPECT_EQ(term->Screen().find("LISTENING"), std::string::npos);
    EXPECT_NE(term->Screen().find("N0CALL DE N0ABC"), std::string::npos) << term->Screen();
    // No second CQ: the answer ended the listen. A CQ sent again would go out in the pass that
    // took the answer, before the key typed now reaches the TNC.
    size_t mark = FromTerminal().size();
    term->Literal("z");
    ASSERT_TRUE(SimulatorGot("z", mark)) << FromTerminal().substr(mark);
    std::string sent = FromTerminal();
    EXPECT_EQ(sent.find(" K K K ", sent.find(" K K K ") + 1), std::string::npos);
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
}

// At 300 baud the echo of the CQ comes back as fast as the line is read: its end still starts
// the listen, and the call the answer gave stays for the replies that follow.
TEST_F(AidsOnHf, AtThreeHundredBaudTheAutoCqListensAndTheCallStaysForTheReply) {
    auto term = Start(Answering);
    ASSERT_TRUE(term->WaitFor("cmd:")) << term->Screen();
    size_t setUp = FromTerminal().size();
    ASSERT_TRUE(SwitchTo(*term, "1", "RTTY")) << term->Screen();
    ASSERT_TRUE(SimulatorGot("RTTY 45  \r", setUp)) << FromTerminal().substr(setUp);
    term->Keys("Left");
    ASSERT_TRUE(term->WaitFor("Baud:300")) << term->Row(23);
    size_t mark = FromTerminal().size();
    term->Keys("F6");
    ASSERT_TRUE(
        SimulatorGot(" K K K \r\n\x03"
                     "E\r",
                     mark))
        << FromTerminal().substr(mark);
    ASSERT_TRUE(term->WaitFor(" LISTENING 20", 20000)) << term->Row(23);
    ASSERT_TRUE(term->WaitFor("N0ABC          Receive", 30000)) << term->Row(23);
    mark = FromTerminal().size();
    term->Keys("End");
    EXPECT_TRUE(SimulatorGot(" N0ABC DE N0CALL K\r", mark)) << FromTerminal().substr(mark);
    ASSERT_TRUE(
        SimulatorGot("\x03"
                     "E\r",
                     mark))
        << FromTerminal().substr(mark);
    mark = FromTerminal().size();
    term->Keys("F4");
    EXPECT_TRUE(SimulatorGot(" N0ABC DE N0CALL ", mark)) << FromTerminal().substr(mark);
    EXPECT_NE(term->Row(23).find("N0ABC          Receive"), std::string::npos) << term->Row(23);
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
}

TEST_F(AidsOnHf, AControlCharacterInTheCallersCallNeverReachesTheField) {
    auto term = Start(Hostile);
    ASSERT_TRUE(term->WaitFor("cmd:")) << term->Screen();
    CallCqInRtty(*term);
    ASSERT_TRUE(term->WaitFor("N0EVL          Receive", 30000)) << term->Row(23);
    // F4 then sends the call as taken: nothing of what followed it on the air.
    size_t mark = FromTerminal().size();
    term->Keys("F4");
    EXPECT_TRUE(SimulatorGot(" N0EVL DE N0CALL ", mark)) << FromTerminal().substr(mark);
    EXPECT_EQ(FromTerminal().find("EVIL", mark), std::string::npos);
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
}

TEST_F(AidsOnHf, TheSelcalIsProposedAndTheArqCallLinks) {
    auto term = Start(Answering);
    ASSERT_TRUE(term->WaitFor("cmd:")) << term->Screen();
    ASSERT_TRUE(SwitchTo(*term, "3", "AMTOR ARQ")) << term->Screen();
    term->Keys("F5");
    ASSERT_TRUE(term->WaitFor("Call:")) << term->Screen();
    Line(*term, "n0dx");
    ASSERT_TRUE(term->WaitFor("SELCAL: NNDX")) << term->Screen();
    EXPECT_TRUE(term->WaitFor("Correct? (Y/N)")) << term->Screen();
    Line(*term, "y");
    ASSERT_TRUE(term->WaitForGone("Call:")) << term->Screen();
    EXPECT_TRUE(WaitUntil([&] { return term->Row(23).find("N0DX") != std::string::npos; }, 5000))
        << term->Row(23);
    size_t mark = FromTerminal().size();
    term->Keys("M-F4");
    EXPECT_TRUE(SimulatorGot("\x03XAMTOR NNDX\r", mark)) << FromTerminal().substr(mark);
    EXPECT_TRUE(term->WaitFor("<LINKED TO NNDX>")) << term->Screen();
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
}

TEST_F(AidsOnHf, AMessageInRttyCarriesTheSerialNumberAndShowsTheNext) {
    auto term = Start(Answering);
    ASSERT_TRUE(term->WaitFor("cmd:")) << term->Screen();
    ASSERT_TRUE(SwitchTo(*term, "1", "RTTY")) << term->Screen();
    term->Keys("M-g");
    ASSERT_TRUE(term->WaitFor("File Name:")) << term->Screen();
    Line(*term, "nr");
    ASSERT_TRUE(term->WaitFor("Msg: NR")) << term->Row(1);
    size_t mark = FromTerminal().size();
    term->Keys("M-1");
    EXPECT_TRUE(SimulatorGot("UR NR 42 BK", mark)) << FromTerminal().substr(mark);
    EXPECT_TRUE(term->WaitFor("Nxt SN:43")) << term->Row(1);
    EXPECT_NE(term->Row(1).find("Nxt SN:43"), std::string::npos) << term->Row(1);
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir, 20000), "0");
    std::string written = ReadFile(dir + "/TMARK.SYS");
    ASSERT_GE(written.size(), 4u);
    EXPECT_EQ(written.substr(written.size() - 4), "43\r\n") << "the next serial number";
}
