// tests/tncsim/file_station_test.cpp — a mailbox that is busy, absent or hangs up, chosen in
// the world file, and a file station that takes an upload.
#include "sim_run.h"

namespace tncsim {
namespace {

// Adds a mailbox or a file station to the common test world and talks to it through packet
// connects. FaultRun builds a mailbox with one fault and leaves the connect to the test; FilesRun
// returns with the file station already connected. Exchange types a line and lets simulated time
// run, so it returns the answer as well as what Type would show at once.
SimRun FaultRun(std::string_view fault) {
    SimRun run(std::string(kTestWorld) + R"(
station N0MBX mailbox
  prompt MBX >
  message 5 N0CALL N0ABC 01/21/07 10:01:43 Long one
  text First line of the mail.
  text Second line of the mail.
  fault )" + std::string(fault) +
               "\n");
    run.Type("ECHO OFF\rMONITOR OFF\r");
    return run;
}

TEST(MailboxFault, BusyAbsentAndHangUpAsTheWorldSays) {
    struct Case {
        const char* fault;
        SimTime waitMs;
        const char* answer;  // to the connect
    };
    // The absent mailbox is watched for 1999 ms, one short of its failure, so only the prompt has
    // come. The one that hangs up connects and greets as usual, since its fault shows only during
    // a read.
    for (Case c : {Case{"busy", 1000, "\r\ncmd:*** N0MBX busy\r\n*** DISCONNECTED\r\ncmd:"},
                   {"absent", 1999, "\r\ncmd:"},
                   {"hangup", 1000,
                    "\r\ncmd:*** CONNECTED to N0MBX\r\nTHERE ARE 1 MESSAGES NUMBERED 5-5\r\n"
                    "YOU HAVE 1 MESSAGE(S) WAITING\r\nMBX >\r\n"}}) {
        SCOPED_TRACE(c.fault);
        SimRun run = FaultRun(c.fault);
        EXPECT_EQ(run.Exchange("C N0MBX\r", c.waitMs), c.answer);
    }
}

TEST(MailboxFault, AbsentMailboxFailsWithTheRetryText) {
    SimRun run = FaultRun("absent");
    run.Exchange("C N0MBX\r", 1999);
    // The 2000th millisecond brings the failure.
    EXPECT_EQ(run.Run(1), "*** RETRY COUNT EXCEEDED\r\n*** DISCONNECTED\r\ncmd:");
}

TEST(MailboxFault, HangUpInTheMiddleOfAReadLeavesTheMailUnread) {
    SimRun run = FaultRun("hangup");
    run.Exchange("C N0MBX\r");
    // Both ways of reading get the header and the first of two text lines before the link drops.
    for (const char* read : {"RM\r", "R 5\r"}) {
        SCOPED_TRACE(read);
        EXPECT_EQ(run.Exchange(read),
                  "MSG#5 01/21/07 10:01:43 FROM N0ABC TO N0CALL\r\n"
                  "SUBJECT: Long one\r\n"
                  "First line of the mail.\r\n"
                  "*** DISCONNECTED\r\ncmd:");
        // The link is gone, so the next read needs a new connect.
        run.Exchange("C N0MBX\r");
    }
}

TEST(MailboxFault, UnknownFaultIsABadWorld) {
    World world;
    std::string error;
    // An unknown word makes the whole world fail to parse, and the error lists the words allowed.
    EXPECT_FALSE(ParseWorld("station N0MBX mailbox\n  fault sometimes\n", world, error));
    EXPECT_TRUE(Contains(error, "fault is busy, absent or hangup")) << error;
}

SimRun FilesRun() {
    SimRun run(std::string(kTestWorld) + R"(
station N0FIL files
  prompt FILES >
  file NEWS.TXT
  text Old news.
)");
    run.Type("ECHO OFF\r");
    run.Exchange("C N0FIL\r");
    return run;
}

TEST(FileStation, TakesAnUploadEndedBySlashExOrCtrlZ) {
    struct Case {
        const char* end;
        const char* lastLine;  // what the end line adds to the file
    };
    // /EX counts in either case and adds nothing to the file. Ctrl-Z also ends the upload behind
    // text, and that text is kept as a last line.
    for (Case c : {Case{"/EX\r", ""}, {"/ex\r", ""}, {"\x1a\r", ""}, {"tail\x1a\r", "tail\r\n"}}) {
        SCOPED_TRACE(c.end);
        SimRun run = FilesRun();
        EXPECT_EQ(run.Exchange("U REPORT.TXT\r"), "SEND REPORT.TXT, END WITH /EX OR CTRL-Z\r\n");
        EXPECT_EQ(run.Exchange("first\r"), "");
        EXPECT_EQ(run.Exchange("second\r"), "");
        // The two lines typed before, and a third when the end line carried text.
        int lines = *c.lastLine ? 3 : 2;
        EXPECT_EQ(run.Exchange(c.end),
                  "REPORT.TXT SAVED, " + std::to_string(lines) + " LINES\r\nFILES >\r\n");
        // The name is found whatever its case, and the download closes with a /EX line that is not
        // part of the file.
        EXPECT_EQ(run.Exchange("D report.txt\r"),
                  std::string("first\r\nsecond\r\n") + c.lastLine + "/EX\r\nFILES >\r\n");
    }
}

TEST(FileStation, AnUploadReplacesAFileOfTheSameName) {
    SimRun run = FilesRun();
    run.Exchange("PUT news.txt\r");
    run.Exchange("New news.\r");
    run.Exchange("/EX\r");
    EXPECT_EQ(run.Exchange("D NEWS.TXT\r"), "New news.\r\n/EX\r\nFILES >\r\n");
    // One entry, not two, under the name as typed in the upload. Its size counts the line end: 9
    // characters and CR LF make 11.
    EXPECT_EQ(run.Exchange("DIR\r"), "news.txt 11\r\nFILES >\r\n");
}

}  // namespace
}  // namespace tncsim
