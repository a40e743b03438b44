// Files and capture in a real terminal against the bundled simulated KAM: an unattended mail
// pick-up, an auto-captured Alt-F4 contact and a two-step connect script.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "station.h"

namespace {

constexpr const char* World =
    "set mycall N0CALL\n"
    "set connect-delay 0.3\n"
    "set reply-delay 0.2\n"
    "set fail-time 2\n"
    "set tx-scale 0\n"
    "set speed 38400\n"
    "station N0BOX-1 mailbox\n"
    "  signon [KAM-8.2-HM$]\n"
    "  prompt ENTER COMMAND: B,J,K,L,R,S, or Help >\n"
    "  message 36 N0CALL N0ABC 01/21/07 10:01:43 Are we ready?\n"
    "  text The rig is on.\n"
    "  beacon 6 15\n"
    "station N0NOD-7 node\n"
    "  alias HILL\n"
    "  route N0BBS connected\n"
    "station N0BBS files\n"
    "  signon [N0BBS bulletin board]\n"
    "  prompt N0BBS >\n"
    "  file NEWS.TXT\n"
    "  text Hello.\n"
    "station N0CHT chat\n"
    "  reply N0CHT: {LINE}\n";

// The own call N0CALL, data drive C (the current folder), mailbox read command RM.
constexpr const char* Config =
    "N0CALL\r\nNOCL\r\nC\r\n30\r\n\r\nbeacon\r\n1\r\n9\r\n1\r\n8\r\n0\r\n2\r\nRM\r\n13\r\n1\r\n";

struct Files : SimulatedStation {
    Files() : SimulatedStation({.name = "files"}) {}
    void SetUp() override {
        Write("TMARK.SYS", Config);
        Write("test.world", World);
    }
    // The program with the simulator as its child, which ends with it.
    std::unique_ptr<Tmux> Start() {
        auto term = std::make_unique<Tmux>(std::string(TIDEMARK_BINARY) + " --com1 sim:" + dir +
                                               "/test.world --com2 /nonexistent N",
                                           dir);
        EXPECT_TRUE(term->WaitFor("cmd:")) << term->Screen();
        return term;
    }
    // Polls a file until it holds the text.
    bool FileGets(const std::string& name, std::string_view text, int timeoutMs = 20000) {
        return WaitUntil([&] { return ReadFile(dir + "/" + name).find(text) != std::string::npos; },
                         timeoutMs);
    }
};

}  // namespace

TEST_F(Files, MailBeaconForTheOwnCallIsPickedUpUnattended) {
    auto term = Start();
    term->Keys("M-r");  // the monitor menu: "[CQ/BE]", CQ calls and beacons only
    ASSERT_TRUE(term->WaitFor("2> CQ\\Beacons Only")) << term->Screen();
    term->Literal("2");
    ASSERT_TRUE(term->WaitFor("[CQ/BE]")) << term->Screen();
    term->Keys("C-F4");
    ASSERT_TRUE(term->WaitFor("[MAIL CAPTURE ON]")) << term->Screen();
    ASSERT_TRUE(FileGets("MESSAGE.001", "MESSAGE CAPTURE CLOSED ")) << term->Screen();
    std::string mail = ReadFile(dir + "/MESSAGE.001");
    EXPECT_EQ(mail.find("\rMESSAGE CAPTURE OPEN: "), 0u) << mail;
    EXPECT_NE(mail.find("\r\n\rN0BOX-1:"), std::string::npos) << mail;
    // The message ends with its text; the mailbox's prompt follows it.
    EXPECT_NE(mail.find("SUBJECT: Are we ready?\r\nThe rig is on.\r\nENTER COMMAND: "),
              std::string::npos)
        << mail;
    EXPECT_NE(mail.find("*** DISCONNECTED\rMESSAGE CAPTURE CLOSED "), std::string::npos) << mail;
    EXPECT_EQ(ReadFile(dir + "/MESSAGE.SYS"), "1");
    // Armed again, with the monitor filter sent anew.
    EXPECT_TRUE(term->WaitFor("[MAIL CAPTURE ON]")) << term->Screen();
    EXPECT_TRUE(term->WaitFor("[CQ/BE]")) << term->Screen();
    term->Keys("M-x");
}

TEST_F(Files, AltF4ContactWithAutoCaptureLeavesBothMarksInTheCaptureFile) {
    auto term = Start();
    term->Keys("F5");
    ASSERT_TRUE(term->WaitFor("Call:")) << term->Screen();
    term->Literal("n0cht");
    term->Keys("Enter");
    term->Keys("M-F4");
    ASSERT_TRUE(term->WaitFor("[CTD]")) << term->Screen();
    term->Literal("hello");
    term->Keys("Enter");
    ASSERT_TRUE(term->WaitFor("N0CHT: hello")) << term->Screen();
    term->Hex("\x03");  // Ctrl-C: command mode, then the disconnect
    term->Literal("D");
    term->Keys("Enter");
    ASSERT_TRUE(term->WaitForGone("[CTD]")) << term->Screen();
    std::string capture = ReadFile(dir + "/CAPTURE.TXT");
    EXPECT_EQ(capture.find("\r*** CONNECTED:  "), 0u) << capture;
    EXPECT_NE(capture.find("N0CHT: hello"), std::string::npos) << capture;
    EXPECT_NE(capture.find("*** DISCONNECTE\r*** DISCONNECTED from: N0CHT "), std::string::npos)
        << capture;
    EXPECT_EQ(capture.back(), '\r');
    term->Keys("M-x");
}

TEST_F(Files, TwoStepScriptThroughTheNodeConnectsAndStaysUp) {
    std::ofstream(dir + "/RELAY.SCR", std::ios::binary) << "C N0NOD-7\r\nC N0BBS\r\n";
    auto term = Start();
    term->Keys("C-F7");
    ASSERT_TRUE(term->WaitFor("Script Name:")) << term->Screen();
    term->Literal("relay");
    term->Keys("Enter");
    ASSERT_TRUE(term->WaitFor("HILL:N0NOD-7} Connected to N0BBS")) << term->Screen();
    EXPECT_TRUE(term->WaitFor("[N0BBS bulletin board]")) << term->Screen();
    // The link is still up: a line reaches the bulletin board, which lists its files.
    term->Literal("DIR");
    term->Keys("Enter");
    EXPECT_TRUE(term->WaitFor("NEWS.TXT 8")) << term->Screen();
    EXPECT_FALSE(term->WaitFor("*** DISCONNECTED", 500)) << term->Screen();
    term->Keys("M-x");
}

TEST_F(Files, AFifoWhereAFileIsMeantIsRefusedAndNothingWaitsOnIt) {
    if (access("/dev/usb/lp0", W_OK) == 0 || access("/dev/lp0", W_OK) == 0)
        GTEST_SKIP() << "the printer is a device on this machine, not PRINTER.TXT";
    ASSERT_EQ(mkfifo((dir + "/PRINTER.TXT").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((dir + "/CAPTURE.TXT").c_str(), 0644), 0);
    auto term = Start();  // the start does not wait on the FIFO, and refuses it as the printer
    term->Keys("M-p");
    EXPECT_TRUE(term->WaitFor("Printer PRINTER.TXT not available")) << term->Screen();
    term->Keys("M-F1");
    ASSERT_TRUE(term->WaitFor("Capture not started: CAPTURE.TXT: Not a regular file"))
        << term->Screen();
    // The clock goes on, and the keys reach the TNC.
    auto clock = [&] { return term->Screen().substr(0, 20); };
    std::string shown = clock();
    bool ticking = false;
    for (int waited = 0; waited < 3000 && !ticking; waited += 100) {
        SleepMs(100);
        ticking = clock() != shown;
    }
    EXPECT_TRUE(ticking) << term->Screen();
    term->Literal("C N0BBS");
    term->Keys("Enter");
    EXPECT_TRUE(term->WaitFor("*** CONNECTED to N0BBS")) << term->Screen();
}
