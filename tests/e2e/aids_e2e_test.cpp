// The operating aids in a real terminal against the simulated KAM: a call from the call list
// connected through its path, a message file made, loaded and sent with its serial number, the
// brag file, and the serial number written back at the end.
#include <gtest/gtest.h>

#include "station.h"

namespace {

// Each test starts the program on files written by the fixture, waits for the "cmd:" prompt, types
// keys, and checks the result on the screen, in the bytes the simulator received and in the files
// left in the directory. The position in the byte log is taken before a key is sent, so that
// earlier traffic can't satisfy the check. M-x and the wait for the exit code end each test.
constexpr const char* World =
    "set mycall N0CALL\n"
    "set connect-delay 0.2\n"
    "set reply-delay 0.1\n"
    "set fail-time 2\n"
    "set speed 38400\n"
    "station N0NOD-7 node\n"
    "station N0BBS files\n"
    "  signon [N0BBS bulletin board]\n";

// Line 15, the next serial number, is 42: the first "#" sends 42.
constexpr const char* Config =
    "N0CALL\r\nNOCL\r\nC\r\n20\r\n\r\nbeacon\r\n1\r\n9\r\n1\r\n8\r\n0\r\n2\r\nR\r\n13\r\n"
    "42\r\n";

struct Aids : SimulatedStation {
    Aids() : SimulatedStation({.name = "aids"}) {}
    void SetUp() override {
        Write("TMARK.SYS", Config);
        Write("test.world", World);
        Write("CALL_LST.SYS", "BBS N0BBS VIA N0NOD-7\r\n");
        Write("BRAG.MSG", "RIG: KAM\r\nANT: DIPOLE\r\n");
    }
};

}  // namespace

TEST_F(Aids, ACallFromTheCallListConnectsThroughItsPath) {
    auto term = Start();
    ASSERT_TRUE(term->WaitFor("cmd:")) << term->Screen();
    term->Keys("F5");
    ASSERT_TRUE(term->WaitFor("Call:")) << term->Screen();
    // Typed in lower case, yet it finds the BBS entry of the call list.
    Line(*term, "bbs");
    EXPECT_TRUE(term->WaitForGone("Call:"));
    EXPECT_TRUE(WaitUntil(
        [&] {
            // The field shows the list's name, not the call behind it: "BBS" and twelve blanks
            // fill the 15 columns before "Receive".
            return term->Row(23).find("Shift:       BBS            Receive") != std::string::npos;
        },
        5000))
        << term->Row(23);
    size_t mark = FromTerminal().size();
    term->Keys("M-F4");
    // The name is replaced by its call and path from the list.
    EXPECT_TRUE(SimulatorGot("C N0BBS VIA N0NOD-7\r", mark)) << FromTerminal().substr(mark);
    EXPECT_TRUE(term->WaitFor("*** CONNECTED to N0BBS VIA N0NOD-7")) << term->Screen();
    EXPECT_TRUE(term->WaitFor("[N0BBS bulletin board]")) << term->Screen();
    EXPECT_NE(term->Screen().find("C N0BBS VIA N0NOD-7"), std::string::npos);  // the echo
    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
}

TEST_F(Aids, AMessageFileIsMadeLoadedAndSentWithTheSerialNumber) {
    auto term = Start();
    ASSERT_TRUE(term->WaitFor("cmd:")) << term->Screen();
    term->Keys("M-m");  // make
    ASSERT_TRUE(term->WaitFor("Msg File Name:")) << term->Screen();
    Line(*term, "contest");
    ASSERT_TRUE(term->WaitFor("Message #1")) << term->Screen();
    Line(*term, "UR NR # QSL?");
    Line(*term, "AGN NR !");
    // An empty line ends the entry; the messages not filled in are saved as single blanks.
    Line(*term, "");
    ASSERT_TRUE(term->WaitForGone("Message #1")) << term->Screen();
    EXPECT_EQ(ReadFile(dir + "/contest.MSG"),
              "UR NR # QSL?\r\nAGN NR !\r\n \r\n \r\n \r\n \r\n \r\n \r\n \r\n");

    term->Keys("M-g");  // load
    ASSERT_TRUE(term->WaitFor("File Name:")) << term->Screen();
    Line(*term, "contest");
    EXPECT_TRUE(term->WaitFor("Msg: CONTEST")) << term->Row(1);

    size_t mark = FromTerminal().size();
    term->Keys("M-1");
    // "#" sends the serial number and moves it on, here from 42 to 43.
    EXPECT_TRUE(SimulatorGot("UR NR 42 QSL?", mark)) << FromTerminal().substr(mark);
    mark = FromTerminal().size();
    term->Keys("M-2");
    // "!" repeats the number last sent, so it is still 42; this needs message 1 to go out first.
    EXPECT_TRUE(SimulatorGot("AGN NR 42", mark)) << FromTerminal().substr(mark);
    mark = FromTerminal().size();
    term->Keys("F3");  // the brag file
    // The file's CR LF line ends go out as CR alone.
    EXPECT_TRUE(SimulatorGot("RIG: KAM\rANT: DIPOLE\r", mark)) << FromTerminal().substr(mark);

    term->Keys("M-x");
    EXPECT_EQ(WaitForExitCode(dir), "0");
    std::string written = ReadFile(dir + "/TMARK.SYS");
    // Stops the test here on a shorter file, where size() - 4 would wrap around and substr would
    // throw.
    ASSERT_GE(written.size(), 4u);
    EXPECT_EQ(written.substr(written.size() - 4), "43\r\n") << "the next serial number";
}
