// tests/tncsim/packet_test.cpp — packet links to the stations of the world, the heard list and
// the monitor.
#include "sim_run.h"

namespace tncsim {
namespace {

// The device after the terminal's packet set-up: no echo, monitor off.
SimRun PacketRun(std::string_view world = kTestWorld) {
    SimRun run(world);
    // Without echo the answers hold just what the device says, which the exact comparisons below
    // depend on.
    run.Type("ECHO OFF\rMONITOR OFF\r");
    return run;
}

TEST(PacketLink, ConnectsToAStationAndDisconnectsOnD) {
    SimRun run = PacketRun();
    EXPECT_EQ(run.Type("C N0NOD-7\r"), "\r\ncmd:");
    // The link comes up 100 ms after the command: nothing at 99, the notice at 100.
    EXPECT_EQ(run.Run(99), "");
    EXPECT_EQ(run.Run(1), "*** CONNECTED to N0NOD-7\r\n");
    // Now in converse mode: Ctrl-C alone is the way back to command mode.
    EXPECT_EQ(run.Type("\x03"), "\r\ncmd:");
    // The first prompt answers the command itself; the notice follows with a prompt of its own,
    // since the device is in command mode again.
    EXPECT_EQ(run.Exchange("D\r"), "\r\ncmd:*** DISCONNECTED\r\ncmd:");
    EXPECT_EQ(run.Exchange("C\r"), "\r\nLink state is: DISCONNECTED\r\ncmd:");
}

TEST(PacketLink, TheTerminalsReceiveActionDisconnects) {
    SimRun run = PacketRun();
    ASSERT_TRUE(Contains(run.Exchange("C N0NOD-7\r"), "*** CONNECTED to N0NOD-7"));
    // Ctrl-C, Ctrl-C, then Ctrl-C "Disconnect": what F8 sends in a packet mode, one exchange
    // after the other (the operands of a + may be worked out in any order).
    std::string answer = run.Exchange("\x03");
    answer += run.Exchange("\x03");
    answer += run.Exchange(
        "\x03"
        "Disconnect\r");
    EXPECT_TRUE(answer.ends_with("*** DISCONNECTED\r\ncmd:")) << answer;
}

TEST(PacketLink, UnknownCallFailsAfterTheRetries) {
    SimRun run = PacketRun();
    run.Type("C N0NONE\r");
    // The attempt lasts 2000 ms, and the failure is due in the last of them.
    EXPECT_EQ(run.Run(1999), "");
    EXPECT_EQ(run.Run(1), "*** RETRY COUNT EXCEEDED\r\n*** DISCONNECTED\r\ncmd:");
}

TEST(PacketLink, DisconnectWhileConnectingEndsTheAttempt) {
    SimRun run = PacketRun();
    run.Type("C N0NONE\r");
    // The 5000 ms run well past the 2000 an attempt takes, so one that was still alive would add
    // its retry notice to the answer.
    EXPECT_EQ(run.Exchange("D\r", 5000), "\r\ncmd:*** DISCONNECTED\r\ncmd:");
}

TEST(PacketLink, HeardListEndsWithThePrompt) {
    SimRun run = PacketRun();
    std::string list = run.Type("MH\r");
    EXPECT_TRUE(list.starts_with("\r\n")) << list;
    EXPECT_TRUE(list.ends_with("\r\ncmd:")) << list;
    EXPECT_TRUE(Contains(list, "N0BOX-1   * 01/21/07 10:00:00\r\n")) << list;
    EXPECT_FALSE(Contains(list, "N0ABC")) << "an HF station is not heard on packet";
}

TEST(Mailbox, ListReadAndGoodbye) {
    SimRun run = PacketRun();
    std::string signon = run.Exchange("C N0BOX-1\r");
    EXPECT_EQ(signon,
              "\r\ncmd:*** CONNECTED to N0BOX-1\r\n"
              "[KAM-8.2-HM$]\r\n"
              "THERE ARE 2 MESSAGES NUMBERED 36-37\r\n"
              "YOU HAVE 1 MESSAGE(S) WAITING\r\n"
              "ENTER COMMAND: B,J,K,L,R,S, or Help >\r\n");
    // The sign-on counts two messages, 36 and 37, but LM lists the one addressed to N0CALL.
    EXPECT_EQ(run.Exchange("LM\r"),
              "MSG#  ST SIZE TO     FROM  DATE              SUBJECT\r\n"
              "36    PN 16   N0CALL N0ABC 01/21/07 10:01:43 Are we ready?\r\n"
              "ENTER COMMAND: B,J,K,L,R,S, or Help >\r\n");
    const char* message =
        "MSG#36 01/21/07 10:01:43 FROM N0ABC TO N0CALL\r\n"
        "SUBJECT: Are we ready?\r\n"
        "The rig is on.\r\n"
        "ENTER COMMAND: B,J,K,L,R,S, or Help >\r\n";
    // A bare number reads a message too, and reading it again gives the same text.
    for (const char* read : {"R 36\r", "36\r", "read 36\r"}) {
        SCOPED_TRACE(read);
        EXPECT_EQ(run.Exchange(read), message);
    }
    // Read mail is not offered again by "read mine".
    EXPECT_TRUE(run.Exchange("RM\r").starts_with("NO MESSAGES FOR N0CALL\r\n"));
    // B goes to the mailbox as a line, and the end of the link puts the device back at its own
    // prompt.
    EXPECT_EQ(run.Exchange("B\r"), "*** DISCONNECTED\r\ncmd:");
}

TEST(Mailbox, ReadMineReadsUnreadMailOnce) {
    SimRun run = PacketRun();
    run.Exchange("C N0BOX-1\r");
    std::string mine = run.Exchange("RM\r");
    EXPECT_TRUE(Contains(mine, "SUBJECT: Are we ready?\r\n")) << mine;
    EXPECT_FALSE(Contains(mine, "Not for you")) << mine;
    // The first RM marked the message as read, so the second finds none left.
    EXPECT_TRUE(run.Exchange("RM\r").starts_with("NO MESSAGES"));
}

TEST(Mailbox, TakesAMessageEndedBySlashExOrCtrlZ) {
    for (const char* end : {"/EX\r", "\x1a\r", "last line\x1a\r"}) {
        SCOPED_TRACE(end);
        // Each ending gets a new run, so the message saved is number 38 every time, the next after
        // 37.
        SimRun run = PacketRun();
        run.Exchange("C N0BOX-1\r");
        EXPECT_EQ(run.Exchange("S N0ABC\r"), "SUBJECT:\r\n");
        EXPECT_TRUE(run.Exchange("Hello\r").starts_with("ENTER MESSAGE"));
        // Lines of the text are taken in silence until one ends the message.
        EXPECT_EQ(run.Exchange("first line\r"), "");
        EXPECT_TRUE(run.Exchange(end).starts_with("MSG# 38 SAVED\r\n"));
        std::string read = run.Exchange("R 38\r");
        EXPECT_TRUE(Contains(read, "FROM N0CALL TO N0ABC\r\nSUBJECT: Hello\r\nfirst line\r\n"))
            << read;
        // Text before a Ctrl-Z on the same line still belongs to the message. The two sides are
        // truth values: "last line" must stand right before the prompt in the third case and must
        // not in the others.
        EXPECT_EQ(Contains(read, "first line\r\nlast line\r\nENTER COMMAND"),
                  std::string_view(end).starts_with("last"));
        EXPECT_FALSE(Contains(read, "/EX")) << "a mailbox ends a message with its prompt";
    }
}

TEST(Node, AnswersOnwardConnectsAsTheWorldSays) {
    struct Case {
        const char* call;
        const char* answer;
    };
    // A call with no way through gets "Failure with". After "Connected to" the mailbox's sign-on
    // follows at once, so the comparison reaches into its first line.
    for (Case c : {Case{"N0BSY", "NODE:N0NOD-7} Busy from N0BSY\r\n"},
                   {"N0GON", "NODE:N0NOD-7} Failure with N0GON\r\n"},
                   {"N0NOWHERE", "NODE:N0NOD-7} Failure with N0NOWHERE\r\n"},
                   {"N0BOX-1", "NODE:N0NOD-7} Connected to N0BOX-1\r\n[KAM-8.2-HM$]\r\n"}}) {
        SCOPED_TRACE(c.call);
        SimRun run = PacketRun();
        run.Exchange("C N0NOD-7\r");
        std::string answer = run.Exchange("C " + std::string(c.call) + "\r");
        EXPECT_TRUE(answer.starts_with(c.answer)) << answer;
    }
}

TEST(Node, LinesGoToTheStationItConnectedTo) {
    SimRun run = PacketRun();
    run.Exchange("C N0NOD-7\r");
    run.Exchange("C N0BOX-1\r");
    EXPECT_TRUE(run.Exchange("LM\r").starts_with("MSG#  ST SIZE"));
    // B ends the whole link, not just the part beyond the node: the device's prompt comes back,
    // not the node's.
    EXPECT_EQ(run.Exchange("B\r"), "*** DISCONNECTED\r\ncmd:");
}

TEST(Stations, ChatAnswersAndFileServerEndsDownloads) {
    // {LINE} in a reply stands for the line the station received. N0FIL has a prompt and the usual
    // ending, while N0ZED sets its ending to Ctrl-Z and has no prompt.
    SimRun run(std::string(kTestWorld) + R"(
station N0CHT chat
  reply N0CHT heard: {LINE}
station N0FIL files
  prompt FILES >
  file NEWS.TXT
  text Club meets Friday.
station N0ZED files
  end ctrlz
  file A.TXT
  text Line one.
)");
    run.Type("ECHO OFF\r");
    run.Exchange("C N0CHT\r");
    EXPECT_EQ(run.Exchange("hello there\r"), "N0CHT heard: hello there\r\n");
    // The link has to end before the next C, which would otherwise go to this station as a line of
    // chat.
    run.Exchange("B\r");
    run.Exchange("C N0FIL\r");
    // The file is followed by /EX on a line of its own and then by the station's prompt.
    EXPECT_EQ(run.Exchange("D NEWS.TXT\r"), "Club meets Friday.\r\n/EX\r\nFILES >\r\n");
    run.Exchange("B\r");
    run.Exchange("C N0ZED\r");
    // File names match whatever their case. Here Ctrl-Z, \x1a, takes the place of /EX.
    EXPECT_EQ(run.Exchange("d a.txt\r"), "Line one.\r\n\x1a\r\n");
}

TEST(Stations, BusyStationRefusesTheConnect) {
    SimRun run(std::string(kTestWorld) + "station N0BSY busy\n");
    run.Type("ECHO OFF\r");
    // A busy station answers the attempt, so the notice names it and no retry count is reported.
    EXPECT_EQ(run.Exchange("C N0BSY\r"), "\r\ncmd:*** N0BSY busy\r\n*** DISCONNECTED\r\ncmd:");
}

}  // namespace
}  // namespace tncsim
