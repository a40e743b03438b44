// The files and capture paths that read the receive stream through the reply wait: a whole
// mail pick-up, the ASCII download, the script steps and the auto-captured Alt-F4 contact.
#include <gtest/gtest.h>

#include "aids/aid_state.h"
#include "base/screen_layout.h"
#include "base/station.h"
#include "core/screen_frame.h"
#include "files/capture.h"
#include "files/file_state.h"
#include "files/mail.h"
#include "rig/rig.h"
#include "rig/temp_dir.h"
#include "screen/console.h"
#include "tnc/tnc_state.h"

namespace {

using Scan::CtrlF5, Scan::CtrlF7, Scan::AltF4;

// Times in a file or on screen as "h:mm:ss" with the seconds masked: the waits run in
// virtual time, but a line's character time may move a mark across a second.
std::string MaskSeconds(std::string text) {
    // The blank and single-digit hour give fixed offsets: in "1995 9:05:12" the seconds start 10
    // characters after the match, so it becomes "1995 9:05:ss". The size test leaves a time stamp
    // cut off before its seconds as it is. Only times from 9:00 to 9:09 match.
    for (size_t at = text.find("1995 9:0"); at != std::string::npos;
         at = text.find("1995 9:0", at + 1))
        if (at + 12 <= text.size()) text.replace(at + 10, 2, "ss");
    return text;
}

// The directory is declared before the rig, so it is made first and outlives it. Each test gets
// both anew.
struct Flows : ::testing::Test {
    TempDir dir;
    Rig rig{1};
    void SetUp() override {
        ClearScreen();
        DrawScreenFrame();
        Station.MyCall = "N0CALL";
        Tnc.ModeName = Mode::VhfPacket;
        Station.MailReadCommand = "RM";
        rig.StartLoop();
        rig.RunFor(50);
        // Drops what the start of the loop sent, so that rig.Sent() holds only the test's own
        // traffic and can be compared whole.
        rig.Peer().ClearReceived();
    }
    // Runs after a failed ASSERT too, so no capture or mail file stays open into the next test.
    void TearDown() override {
        StopCapture();
        CloseMailFile();
    }
    void Answer(std::string_view trigger, std::string_view answer, int64_t afterMs = 300) {
        rig.Peer().AnswerWith(trigger, answer, Ms(afterMs), false);
    }
    // Gives the time of the first occurrence, so the text must not appear earlier in the traffic.
    // The offset in the sent string serves as the index into Received, which relies on one entry
    // for each character. A missing text is reported as a failure and gives -1.
    int64_t SentAt(std::string_view text) const {
        std::string sent = rig.Sent();
        size_t at = sent.find(text);
        EXPECT_NE(at, std::string::npos) << Visible(text) << " in " << Visible(sent);
        return at == std::string::npos ? -1 : rig.Host.Peers[Port::Com1].Received[at].Micros;
    }
};

constexpr const char* Prompt = "ENTER COMMAND: B,J,K,L,R,S, or Help >";
// The "/EX" line would end an ASCII download, but a mail pick-up must read past it: the expected
// mail file goes on with the prompt.
constexpr const char* MessageText =
    "MSG#36 01/21/07 10:01:43 FROM N0ABC TO N0CALL\r\n"
    "SUBJECT: Are we ready?\r\n"
    "The rig is on.\r\n"
    "/EX\r\n";

}  // namespace

// Only the notice is sent on a clock. The other answers are each set off by the line the program
// sends, so a step left out stops the exchange there.
TEST_F(Flows, MailPickUpWritesTheWholeExchangeAndArmsAgain) {
    Tnc.BeaconFilter = true;
    Files.MailCapture = true;
    Answer("C N0BOX-1\r",
           "\r\ncmd:*** CONNECTED to N0BOX-1\r\n[KAM-8.2-HM$]\r\n" + std::string(Prompt) + "\r\n");
    Answer("RM\r", std::string(MessageText) + Prompt + "\r\n");
    Answer("B\r", "*** DISCONNECTED\r\ncmd:");
    rig.Peer().SendAt(rig.Now(), "N0BOX-1>MAIL/V <UI>:\r\nMail for: N0CALL\r\n");
    ASSERT_TRUE(rig.RunUntil(
        [] { return !Files.MailForMe && Files.MailCapture && Aids.TheirCall.empty(); }, 60000));
    rig.RunUntilQuiet();
    std::string sent = rig.Sent();
    EXPECT_EQ(sent.find("\rC N0BOX-1\r"), 1u) << Visible(sent);  // after the Ctrl-C
    // The read command goes 1.5 s after the prompt came; the goodbye after the prompt again.
    EXPECT_GE(SentAt("RM\r"), SentAt("C N0BOX-1") + Ms(1500));
    // The two commands stand side by side: nothing else goes to the TNC while the message is read.
    EXPECT_NE(sent.find("RM\rB\r"), std::string::npos) << Visible(sent);
    EXPECT_EQ(dir.Read("MESSAGE.SYS"), "1");
    // The connect answer and the first prompt are not in the file, which begins with the two
    // marks. It stops at the last letter of "*** DISCONNECTED", where the wait ends, so the
    // "\r\ncmd:" behind it is missing.
    std::string expected = std::string(
                               "\rMESSAGE CAPTURE OPEN: Wednesday March 15, 1995 9:05:ss\r\n"
                               "\rN0BOX-1:Wednesday March 15, 1995 9:05:ss\r"
                               "\n") +
                           MessageText + Prompt +
                           "\r"
                           "\n*** DISCONNECTED"
                           "\rMESSAGE CAPTURE CLOSED Wednesday March 15, 1995 9:05:ss\r";
    EXPECT_EQ(Visible(MaskSeconds(dir.Read("MESSAGE.001"))), Visible(expected));
    EXPECT_EQ(rig.Text(63, 1, 17), "[MAIL CAPTURE ON]");
    EXPECT_FALSE(Files.MailFileOpen);
}

// The disconnect comes in the answer to the read command, where the prompt should be. No answer is
// set for the goodbye, so nothing received can end the wait that follows it.
TEST_F(Flows, StationThatDisconnectsWhileItsMailIsReadStillGetsTheGoodbye) {
    Tnc.BeaconFilter = true;
    Files.MailCapture = true;
    Answer("C N0BOX-1\r", "*** CONNECTED to N0BOX-1\r\n" + std::string(Prompt) + "\r\n");
    Answer("RM\r", "MSG#36 01/21/07 10:01:43 FROM N0ABC TO N0CALL\r\n*** DISCONNECTED\r\ncmd:");
    // Here header and notice share one line, unlike the pick-up above, where the notice has a line
    // of its own.
    rig.Peer().SendAt(rig.Now(), " N0BOX-1>MAIL/V:Mail for: N0CALL\r\n");
    rig.Type("z", 20000);  // the second wait for the disconnect lasts until a key
    ASSERT_TRUE(rig.RunUntil([] { return Files.MailCapture && Aids.TheirCall.empty(); }, 60000));
    rig.RunUntilQuiet();
    std::string sent = rig.Sent();
    EXPECT_NE(sent.find("RM\rB\r"), std::string::npos) << Visible(sent);
    EXPECT_GE(SentAt("B\r"), SentAt("RM\r"));
    std::string mail = MaskSeconds(dir.Read("MESSAGE.001"));
    // The second wait for the disconnect takes what follows into the file and ends by the key;
    // the TNC is put back to receive under the "[CQ/BE]" filter, and then the key goes on to it.
    EXPECT_TRUE(
        sent.ends_with("B\r\x03\x03\x03"
                       "Disconnect\rMALL OFF\rMBEACON ON\rMRESP OFF\r"
                       "MCON OFF\rMCOM OFF\rz"))
        << Visible(sent);
    // Unlike in the full pick-up, "\r\ncmd:" is in the file, because the file is still open during
    // the wait after the goodbye.
    EXPECT_NE(mail.find("\nMSG#36 01/21/07 10:01:43 FROM N0ABC TO N0CALL\r\n*** DISCONNECTED"
                        "\r\ncmd:\rMESSAGE CAPTURE CLOSED "),
              std::string::npos)
        << Visible(mail) << "\nsent " << Visible(rig.Sent());
    EXPECT_FALSE(Files.MailForMe);
}

TEST_F(Flows, DownloadEndsOnCtrlZOrAnEndLine) {
    struct Case {
        const char* received;
        const char* file;
    };
    // The end mark itself is saved, and the download stops at its last character without needing a
    // line end. "/EX" counts in either case, but only at the start of a line: in "x/EX\r\n/EX" the
    // first one is plain text.
    for (Case c : {Case{"line 1\r\nline 2\r\n\x1A", "line 1\r\nline 2\r\n\x1A"},
                   {"text\r\n/EX", "text\r\n/EX"},
                   {"text\r\n/ex", "text\r\n/ex"},
                   {"x/EX\r\n/EX", "x/EX\r\n/EX"}}) {
        SCOPED_TRACE(Visible(c.received));
        rig.Peer().ClearReceived();
        Answer("R NEWS.TXT\r", std::string(c.received) + "\r\nafter\r\n");
        rig.Extended(CtrlF5);
        // The typed line is both the command sent to the station and the source of the file name,
        // NEWS.TXT.
        rig.Type("R NEWS.TXT\r", 100);
        rig.RunFor(3000);
        // The name is the same in each round, so an exact match also shows that a download
        // replaces the old file and does not add to it.
        EXPECT_EQ(Visible(dir.Read("NEWS.TXT")), Visible(c.file));
        EXPECT_EQ(rig.Sent(), "R NEWS.TXT\r");
    }
}

TEST_F(Flows, DownloadGoesToScreenHistoryAndPrinterButNotToTheCapture) {
    StartCapture();
    TogglePrinterEcho();
    Answer("R NEWS.TXT\r", "news\r\n/EX\r\n");
    rig.Extended(CtrlF5);
    rig.Type("R NEWS.TXT\r", 100);
    rig.RunFor(3000);
    StopCapture();
    // The download ends at the "X" of "/EX", which leaves the last "\r\n" for the main loop, and
    // with it for the capture.
    EXPECT_EQ(dir.Read("CAPTURE.TXT"), "\r\n");  // only what the main loop took afterwards
    EXPECT_EQ(rig.Host.Printer.Printed, "news\r\n/EX\r\n");
    EXPECT_TRUE(rig.ScreenShows("news"));
    EXPECT_EQ(rig.Row(18).substr(0, 11), "R NEWS.TXT ");
}

TEST_F(Flows, KeyEndsTheDownloadAndReachesTheMainLoop) {
    rig.Peer().SendAt(rig.Now() + Ms(500), "part one\r\n");
    rig.Extended(CtrlF5);
    rig.Type("R LONG.TXT\r", 100);
    rig.Type("k", 2000);
    // Arrives after the key has ended the download, so it must stay out of the file.
    rig.Peer().SendAt(rig.Now() + Ms(4000), "part two\r\n");
    rig.RunFor(6000);
    EXPECT_EQ(dir.Read("LONG.TXT"), "part one\r\n");
    EXPECT_EQ(rig.Sent(), "R LONG.TXT\rk");
}

TEST_F(Flows, ScriptOfTwoConfirmedStepsLeavesTheConnectionUp) {
    dir.Write("RELAY.SCR", "C N0NOD-7\r\nC N0BBS\r\n");
    Answer("C N0NOD-7\r", "*** CONNECTED to N0NOD-7\r\n", 1000);
    // A node's "Connected to" inside a line confirms a step just as the TNC's own "*** CONNECTED
    // to" does.
    Answer("C N0BBS\r", "HILL:N0NOD-7} Connected to N0BBS\r\n[N0BBS]\r\n", 1000);
    rig.Extended(CtrlF7);
    // The name is typed in small letters and without an extension, yet RELAY.SCR is run.
    rig.Type("relay\r", 100);
    rig.RunFor(5000);
    // The connection stands, so the TNC is in converse mode: FRACK goes back in command mode.
    EXPECT_EQ(Visible(rig.Sent()), Visible("FRACK 4/8\rC N0NOD-7\rC N0BBS\r\x03"
                                           "FRACK 4/4\rK\r"));
    // The first answer takes 1000 ms, so a smaller gap would mean that the second step did not
    // wait for it.
    EXPECT_GE(SentAt("C N0BBS") - SentAt("C N0NOD-7"), Ms(1000));
    EXPECT_FALSE(Files.ScriptActive);
    EXPECT_EQ(rig.Row(18).substr(0, 10), "C N0NOD-7 ");
    EXPECT_EQ(rig.Row(19).substr(0, 8), "C N0BBS ");
    EXPECT_TRUE(rig.ScreenShows("HILL:N0NOD-7} Connected to N0BBS"));
}

TEST_F(Flows, ScriptStepsThatAreNotConfirmedEndIt) {
    struct Case {
        const char* answer;  // to the second step; empty: none, a key ends the wait
        bool aborted;
    };
    // A bare "Busy" line is no refusal: in the last case the wait goes on to the "Connected to"
    // line, and the third step is sent.
    for (Case c : {Case{"NODE:N0NOD-7} Busy from N0BSY\r\n", true},
                   {"NODE:N0NOD-7} Failure with N0BSY\r\n", true},
                   {"*** DISCONNECTED\r\n", true},
                   {"", true},
                   {"Busy\r\nNODE:N0NOD-7} Connected to N0BSY\r\n", false}}) {
        SCOPED_TRACE(Visible(c.answer));
        // The third step is the probe: its line goes out only if the second step counted as
        // confirmed.
        dir.Write("BUSY.SCR", "C N0NOD-7\r\nC N0BSY\r\nC N0NEVER\r\n");
        rig.Peer().ClearReceived();
        // An aborted round never uses its answer to the third step, so the answers are cleared
        // before the next round sets its own.
        rig.Peer().Replies.clear();
        Answer("C N0NOD-7\r", "*** CONNECTED to N0NOD-7\r\n");
        if (*c.answer) Answer("C N0BSY\r", c.answer);
        Answer("C N0NEVER\r", "Connected to N0NEVER\r\n");
        rig.Extended(CtrlF7);
        rig.Type("busy\r", 100);
        if (!*c.answer) rig.Type("q", 3000);
        rig.RunFor(6000);
        std::string sent = rig.Sent();
        EXPECT_EQ(sent.find("FRACK 4/8\rC N0NOD-7\rC N0BSY\r"), 0u) << Visible(sent);
        EXPECT_EQ(sent.find("C N0NEVER") == std::string::npos, c.aborted) << Visible(sent);
        // FRACK is put back whether the script was aborted or ran to its end.
        EXPECT_NE(sent.find("FRACK 4/4\r"), std::string::npos) << Visible(sent);
        if (!*c.answer) {
            // The key that ended the wait is not lost: it goes on to the TNC, but only after FRACK
            // is restored.
            EXPECT_TRUE(sent.ends_with("FRACK 4/4\rq")) << Visible(sent);
        }
        EXPECT_FALSE(Files.ScriptActive);
    }
}

// The test never switches the capture on itself: the contact made with Alt-F4 does that, and the
// disconnect closes the file.
TEST_F(Flows, AltF4ContactWithAutoCaptureLeavesBothMarks) {
    Aids.TheirCall = "N0ABC";
    Answer("C N0ABC\r", "*** CONNECTED to N0ABC\r\n", 500);
    rig.Extended(AltF4);
    rig.RunFor(1000);
    EXPECT_TRUE(Files.AutoCaptureActive);
    EXPECT_EQ(rig.Text(13, 23, 5), "[CTD]");
    rig.Peer().SendAt(rig.Now() + Ms(500), "hello\r\n");
    rig.Peer().SendAt(rig.Now() + Ms(1500), "*** DISCONNECTED\r\ncmd:");
    rig.RunFor(3000);
    EXPECT_FALSE(Files.CaptureOpen);
    // The closing mark follows "*** DISCONNECTE" because the final "D" completes the match, and
    // the capture is closed before that letter is written.
    EXPECT_EQ(Visible(MaskSeconds(dir.Read("CAPTURE.TXT"))),
              Visible("\r*** CONNECTED:  Wednesday March 15, 1995 9:05:ss \nhello\r\n"
                      "*** DISCONNECTE\r*** DISCONNECTED from: N0ABC Wednesday March 15, 1995 "
                      "9:05:ss\r"));
}
