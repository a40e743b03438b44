// tests/tncsim/monitor_test.cpp — what the packet monitor shows of the traffic it hears.
#include "sim_run.h"

namespace tncsim {
namespace {

// Lets scripted traffic pass a device and checks which frames its monitor prints, in which form,
// and when it holds them back. The five frames here come one second apart, from second 1 to second
// 5, so the length of a run decides which of them are heard. Settings are typed before the first
// one is due. Other tests use the default world's mailbox beacon and a flood of long frames.
constexpr std::string_view kTrafficWorld = R"(
set mycall N0CALL
traffic 1 100 N0ABC>CQ,WIDE1-1* UI CQ de N0ABC
traffic 2 100 N0XYZ>N0ABC I Good evening
traffic 3 100 N0XYZ>N0ABC C
traffic 4 100 N0QRP>N0XYZ RR
traffic 5 100 N0XYZ>N0CALL I For you
)";

TEST(Monitor, FiltersShowTheFramesTheirCommandsAskFor) {
    struct Case {
        const char* filter;  // the terminal's five filter commands
        const char* shown;   // a letter for each frame above: U I C R M(ine)
    };
    // The frame to N0CALL is shown in every row but the last, even with MALL, MBEACON, MRESP and
    // MCOM all off. Only MONITOR OFF silences it.
    for (Case c : {Case{"MALL ON\rMBEACON ON\rMRESP ON\rMCON OFF\rMCOM ON\r", "UICRM"},
                   {"MALL OFF\rMBEACON ON\rMRESP OFF\rMCON OFF\rMCOM OFF\r", "U---M"},
                   {"MALL ON\rMBEACON ON\rMRESP OFF\rMCON OFF\rMCOM OFF\r", "UI--M"},
                   {"MALL OFF\rMBEACON OFF\rMRESP OFF\rMCON ON\rMCOM OFF\r", "----M"},
                   {"MONITOR OFF\r", "-----"}}) {
        SCOPED_TRACE(c.filter);
        SimRun run(kTrafficWorld);
        run.Type("ECHO OFF\rHE ON\r");
        run.Type(c.filter);
        std::string seen = run.Run(6000);
        const char* frames[] = {"N0ABC>CQ,WIDE1-1* <UI>:\r\nCQ de N0ABC\r\n",
                                "N0XYZ>N0ABC <I>:\r\nGood evening\r\n", "N0XYZ>N0ABC <C>\r\n",
                                "N0QRP>N0XYZ <RR>\r\n", "N0XYZ>N0CALL <I>:\r\nFor you\r\n"};
        for (int i = 0; i < 5; ++i) {
            // A dash demands that the frame is absent, so a filter that lets too much through
            // fails as well.
            EXPECT_EQ(Contains(seen, frames[i]), c.shown[i] != '-') << frames[i] << "\n" << seen;
        }
    }
}

TEST(Monitor, HeaderLineAndTimeStampFollowTheirSettings) {
    struct Case {
        const char* settings;
        const char* frame;
    };
    for (Case c :
         {Case{"HE OFF\rMS OFF\r", "N0ABC>CQ,WIDE1-1* <UI>:CQ de N0ABC\r\n"},
          {"HE ON\rMS OFF\r", "N0ABC>CQ,WIDE1-1* <UI>:\r\nCQ de N0ABC\r\n"},
          {"HE ON\rMS ON\r", "N0ABC>CQ,WIDE1-1* <UI> [01/21/07 10:00:01]:\r\nCQ de N0ABC\r\n"}}) {
        SCOPED_TRACE(c.settings);
        SimRun run(kTrafficWorld);
        run.Type("ECHO OFF\rMBEACON ON\r");
        run.Type(c.settings);
        // Only the first frame is due within 1000 ms, so the whole output can be compared. Its
        // stamp is the start time 10:00:00 plus one second.
        EXPECT_EQ(run.Run(1000), c.frame);
    }
}

TEST(Monitor, FramesOfOthersWaitForMconWhileLinked) {
    std::string world = std::string(kTrafficWorld) + "set connect-delay 0.1\nstation N0CHT chat\n";
    for (const char* mcon : {"MCON OFF\r", "MCON ON\r"}) {
        SCOPED_TRACE(mcon);
        SimRun run(world);
        run.Type("ECHO OFF\rMBEACON ON\r");
        run.Type(mcon);
        // The connect delay of 0.1 s and this wait of 500 ms put the link in place before the
        // first frame at one second.
        run.Exchange("C N0CHT\r", 500);
        EXPECT_EQ(Contains(run.Run(1000), "<UI>"), std::string_view(mcon) == "MCON ON\r");
    }
}

TEST(Monitor, MailboxBeaconsItsUnreadMailUntilRead) {
    SimRun run;
    run.Type("ECHO OFF\rHE ON\rMBEACON ON\r");
    EXPECT_EQ(run.Run(1000), "N0BOX-1>MAIL/V <UI>:\r\nMail for: N0CALL N0XYZ\r\n");
    run.Exchange("C N0BOX-1\r");
    run.Exchange("R 36\r");
    run.Exchange("B\r");
    // Message 36 was the one for N0CALL. Once it is read, the next beacon must name N0XYZ alone.
    EXPECT_TRUE(Contains(run.Run(10000), "\r\nMail for: N0XYZ\r\n"));
}

TEST(Monitor, HeardListMarksStationsHeardThroughADigipeater) {
    SimRun run(kTrafficWorld);
    // Stations are entered in the heard list even while the monitor is off.
    run.Type("ECHO OFF\rMONITOR OFF\r");
    run.Run(6000);
    std::string list = run.Type("MH\r");
    // N0XYZ, whose frames name no digipeater, gets the star; N0ABC, heard by way of WIDE1-1*, gets
    // a blank. The time is that of the latest frame, second 5 and not 2 or 3.
    EXPECT_TRUE(Contains(list, "\r\nN0XYZ     * 01/21/07 10:00:05\r\n")) << list;
    EXPECT_TRUE(Contains(list, "\r\nN0ABC       01/21/07 10:00:01\r\n")) << list;
    EXPECT_LT(list.find("N0XYZ"), list.find("N0ABC")) << "newest first";
}

TEST(Monitor, UnreadOutputHoldsBackMonitoredFrames) {
    SimRun run("traffic 0.5 0.5 N0ABC>CQ UI " + std::string(200, 'x') + "\n");
    run.Type("MBEACON ON\r");
    // Nobody takes the output for a simulated hour: the backlog stays bounded.
    SimAdvance(run.sim, 3600 * 1000);
    // The 300 leaves room for one more frame, 200 characters and its header, accepted just under
    // the limit.
    EXPECT_LE(run.sim.output.size(), kMonitorBacklog + 300);
}

}  // namespace
}  // namespace tncsim
