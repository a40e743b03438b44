// tests/tncsim/mode_setups_test.cpp — the terminal's mode set-ups, speed steps and packet options
// as it sends them, and what the device makes of them.
#include "sim_run.h"

namespace tncsim {
namespace {

// Sends whole set-up texts to a simulated device and then asks it what it kept. The packet tests
// first send Ctrl-C X to reach command mode, then the set-up in one piece; a refused line would
// show as EH? in the answer. Query reads single settings back afterwards. The keyboard mode tests
// look at the closing banner, or at the time between echoed characters, to see that a mode or
// speed took effect.
constexpr const char* kVhfSetUp =
    "MONITOR OFF\rFLOW OFF\rECHO OFF\rMB ON\rPACLEN 40/128\r|A\rXMITECHO OFF\rMALL ON\r"
    "MBEACON ON\rMRESP ON\rMCON OFF\rMONITOR ON\r"
    "MALL ON\rMBEACON ON\rMRESP ON\rMCON OFF\rMCOM ON\r";
constexpr const char* kHfSetUp =
    "MONITOR OFF\rFLOW OFF\rECHO OFF\rMB ON\rPACLEN 40/128\rXMITECHO OFF\rMALL ON\r"
    "MBEACON ON\rMRESP ON\rMCON OFF\rCONOK ON\r~A\rMONITOR ON\r"
    "MALL ON\rMBEACON ON\rMRESP ON\rMCON OFF\rMCOM ON\r";
// RTTY has to come last: it enters the mode, and what follows is no longer read as commands. The
// padding blanks before the line ends must be accepted.
constexpr const char* kRttySetUp =
    "ECHO OFF\rFLOW OFF\rINVERT OFF\rXMITECHO ON\rDIDDLE ON\rSH 170  \rUSOS ON\rRTTY 45  \r";

// A command name without a value shows the setting. The expected answers start with a line end and
// not with the typed name, because the set-ups turn the echo off.
std::string Query(SimRun& run, const std::string& name) {
    return run.Exchange(name + "\r", 10);
}

TEST(ModeSetUps, PacketSetUpsAreTakenLineByLine) {
    struct Case {
        const char* setUp;
        const char* port;
    };
    for (Case c : {Case{kVhfSetUp, "PORT |A"}, {kHfSetUp, "PORT ~A"}}) {
        SCOPED_TRACE(c.port);
        SimRun run;
        std::string answer = run.Exchange(std::string("\x03X\r") + c.setUp, 10);
        EXPECT_FALSE(Contains(answer, "EH?")) << answer;
        EXPECT_TRUE(answer.ends_with("\r\ncmd:")) << answer;
        EXPECT_EQ(Query(run, "PORT"), "\r\n" + std::string(c.port) + "\r\ncmd:");
        EXPECT_EQ(Query(run, "PACLEN"), "\r\nPACLEN 40/128\r\ncmd:");
        // The set-up turns the monitor off at its start and on near its end, so ON shows that the
        // lines were taken in order.
        EXPECT_EQ(Query(run, "MONITOR"), "\r\nMONITOR ON\r\ncmd:");
        EXPECT_EQ(Query(run, "XMITECHO"), "\r\nXMITECHO OFF\r\ncmd:");
    }
}

TEST(ModeSetUps, KeyboardModesAnswerWithTheirBanners) {
    struct Case {
        const char* lastLines;
        const char* banner;
    };
    for (Case c : {Case{"SH 170  \rUSOS ON\rRTTY 45  \r", "-RTTY 45-"},
                   {"SH 170  \rASCII 110 \r", "-ASCII 110-"},
                   {"LAMTOR\r", "-AMTOR FEC-"},
                   {"AMTOR\r", "-AMTOR ARQ-"},
                   {"CW 13  \r", "-CW 13-"},
                   {"NAVMSG ALL\rNAVTEX\r", "-NAVTEX-"}}) {
        SCOPED_TRACE(c.banner);
        SimRun run;
        // The device is put into packet work first, so each row tests the change from there to a
        // keyboard mode.
        run.Exchange(std::string("\x03X\r") + kVhfSetUp, 10);
        // Out of packet with a lone Ctrl-C, then the lines.
        std::string answer = run.Exchange(
            std::string("\x03") + "ECHO OFF\rFLOW OFF\rXMITECHO ON\r" + c.lastLines, 10);
        // The banner is the very end of the answer: a keyboard mode gives no cmd: prompt.
        EXPECT_TRUE(answer.ends_with(std::string("\r\n") + c.banner + "\r\n")) << answer;
        EXPECT_FALSE(Contains(answer, "EH?")) << answer;
    }
}

TEST(ModeSetUps, SpeedStepsPaceTheEchoAndTheShiftIsReported) {
    SimRun run;
    run.Type(kRttySetUp);
    // The literal is split because "\x032" would be read as a single hex escape.
    run.Type(
        "\x03"
        "2");                // 50 baud: 150 ms a character
    run.Type("\x03S\x03S");  // 425, then 850
    // Ctrl-C T starts sending, and A and B are the two characters whose echoes are timed below.
    run.Type("\x03TAB");
    std::vector<Timed> pieces = run.RunTimed(2000);
    ASSERT_EQ(pieces.size(), 2u);
    // At 50 baud a bit lasts 20 ms, and a character of 7.5 bits (start, five data, one and a half
    // stop) takes 150 ms.
    EXPECT_EQ(pieces[1].at - pieces[0].at, 150);
    run.Type("\x03X");
    EXPECT_EQ(Query(run, "SHIFT"), "\r\nSHIFT 850\r\ncmd:");
}

TEST(ModeSetUps, CwSpeedIsACommandAfterThePrompt) {
    SimRun run;
    run.Type(kRttySetUp);
    run.Exchange("\x03X\rECHO OFF\rFLOW OFF\rXMITECHO ON\rCW 13  \r", 10);
    EXPECT_EQ(run.Type("\x03X"), "\r\ncmd:");
    EXPECT_EQ(run.Type("CW 5\r"), "\r\n-CW 5-\r\n");
    run.Type("\x03TEEE");
    std::vector<Timed> pieces = run.RunTimed(10000);
    ASSERT_EQ(pieces.size(), 3u);
    // A minute of 60000 ms divided by 25 gives 2400. Even E, the shortest Morse letter, takes that
    // long, so the pace goes by characters and not by dots.
    EXPECT_EQ(pieces[1].at - pieces[0].at, 2400);  // 5 wpm: 25 characters a minute
}

TEST(ModeSetUps, BeaconAndTimeStampAreKeptAndShown) {
    SimRun run;
    run.Exchange(std::string("\x03X\r") + kVhfSetUp, 10);
    // MS is the short form of MSTAMP, the name under which the setting is read back.
    run.Exchange("BTEXT N0CALL in the shack\rBEACON Every 0/Every 10\rMS ON\r", 10);
    EXPECT_EQ(Query(run, "BTEXT"), "\r\nBTEXT N0CALL in the shack\r\ncmd:");
    EXPECT_EQ(Query(run, "BEACON"), "\r\nBEACON Every 0/Every 10\r\ncmd:");
    EXPECT_EQ(Query(run, "MSTAMP"), "\r\nMSTAMP ON\r\ncmd:");
    run.Exchange("BEACON Every 0/Every 0\rMS OFF\r", 10);
    EXPECT_EQ(Query(run, "BEACON"), "\r\nBEACON Every 0/Every 0\r\ncmd:");
    EXPECT_EQ(Query(run, "MSTAMP"), "\r\nMSTAMP OFF\r\ncmd:");
}

TEST(ModeSetUps, HeardListAfterTheMonitorGoesOff) {
    SimRun run;
    run.Exchange(std::string("\x03X\r") + kVhfSetUp, 10);
    EXPECT_EQ(run.Exchange("MONITOR OFF\r", 10), "\r\ncmd:");
    std::string list = run.Exchange("MH\r", 10);
    EXPECT_TRUE(list.starts_with("\r\nN0")) << list;
    EXPECT_TRUE(Contains(list, "N0BOX-1")) << list;
    EXPECT_TRUE(list.ends_with("\r\ncmd:")) << list;
}

TEST(ModeSetUps, ReceiveInPacketTakesThreeCtrlCAndDisconnect) {
    SimRun run;
    run.Exchange(std::string("\x03X\r") + kVhfSetUp, 10);
    run.Exchange("CONV\r", 10);
    // The split keeps the D out of the hex escape: "\x03D" would be one character, an equals sign.
    // No link exists here, only converse mode, and the command must still pass without EH?.
    std::string answer = run.Exchange(
        "\x03\x03\x03"
        "Disconnect\r",
        10);
    EXPECT_TRUE(answer.ends_with("cmd:")) << answer;
    EXPECT_FALSE(Contains(answer, "EH?")) << answer;
}

}  // namespace
}  // namespace tncsim
