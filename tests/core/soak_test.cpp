// A soak in virtual time: minutes (an hour with TIDEMARK_SOAK_MINUTES=60, as `make soak` runs
// it) of monitored packet traffic and mailbox notices at 9600 baud, the line nearly full, with
// the capture open all the while. Nothing may be dropped from the receive ring: the capture
// file is byte for byte what was sent, and the history and the screen end with its last lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/history.h"
#include "base/screen_layout.h"
#include "core/screen_frame.h"
#include "files/capture.h"
#include "files/file_state.h"
#include "rig/rig.h"
#include "rig/temp_dir.h"
#include "screen/console.h"
#include "serial/com_driver.h"

namespace {

using Scan::AltF1;
constexpr int Baud9600 = 7;

int SoakMinutes() {
    const char* minutes = std::getenv("TIDEMARK_SOAK_MINUTES");
    int n = minutes ? std::atoi(minutes) : 0;
    return n > 0 ? n : 3;
}

// The n-th line heard: CQs, beacons, connected traffic and the mailbox's notice, as a KAM
// monitoring with HEADERLN OFF shows them.
std::string HeardLine(int n) {
    switch (n % 5) {
        case 0:
            return "N0ABC>CQ,WIDE1-1*: CQ CQ CQ de N0ABC, anyone around? #" + std::to_string(n);
        case 1:
            return "N0DEF>BEACON: N0DEF in Hilltown, packet and RTTY " + std::to_string(n);
        case 2:
            return "N0XYZ>N0ABC,N0NOD-7*: How is the weather over there? " + std::to_string(n);
        case 3:
            return "N0BOX-1>MAIL: Mail for: N0CALL N0XYZ " + std::to_string(n);
        default:
            return "N0ABC>N0XYZ: RR " + std::to_string(n) + " <" + std::string(n % 40, '=') + ">";
    }
}

}  // namespace

TEST(Soak, HeavyMonitoredTrafficIsCapturedWholeAndEndsOnTheScreenAndInTheHistory) {
    TempDir dir;
    Rig rig{1};
    rig.Host.Clock.LimitMicros = (SoakMinutes() + 1) * 60LL * 1000000;
    ComOpen(Port::Com1, Baud9600, 0, 1, 8);
    ClearScreen();
    DrawScreenFrame();
    rig.StartLoop();
    rig.RunFor(50);
    rig.Extended(AltF1);
    rig.RunFor(100);
    ASSERT_TRUE(Files.CaptureOpen);

    // Each second the line carries 960 characters; the traffic takes about 90 % of them.
    const int64_t charMicros = rig.Peer().CharMicros();
    ASSERT_EQ(charMicros, 1041);
    std::string sent;
    std::vector<std::string> lines;
    int64_t at = rig.Now();
    const int64_t end = at + static_cast<int64_t>(SoakMinutes()) * 60 * 1000000;
    int n = 0;
    while (at < end) {
        // A minute at a time, so that the peer's plan stays short.
        int64_t minute = at + 60 * 1000000;
        while (at < minute && at < end) {
            std::string line = HeardLine(n++) + "\r\n";
            rig.Peer().SendAt(at, line);
            sent += line;
            lines.push_back(line.substr(0, line.size() - 2));
            at += static_cast<int64_t>(line.size()) * charMicros * 10 / 9;
        }
        ASSERT_TRUE(rig.RunUntil([&] { return rig.Now() >= at; }, (at - rig.Now()) / 1000 + 1000));
    }
    ASSERT_TRUE(rig.RunUntilQuiet());
    rig.Extended(AltF1);
    rig.RunFor(100);
    ASSERT_FALSE(Files.CaptureOpen);

    std::string captured = dir.Read("CAPTURE.TXT");
    ASSERT_EQ(captured.size(), sent.size());
    EXPECT_TRUE(captured == sent) << "the capture differs from what was sent";
    // The history: the last 89 lines, each with the line feed of the line before it, and an
    // empty line begun by the last line feed.
    ASSERT_GT(lines.size(), 100u);
    for (int line = 1; line <= 89; ++line)
        EXPECT_EQ(RxHistory.ReviewBuffer[line].view(),
                  " \n" + lines[lines.size() - 90 + static_cast<size_t>(line)] + "\r")
            << "history line " << line;
    EXPECT_EQ(RxHistory.ReviewBuffer[90].view(), " \n");
    // The receive window: its last rows hold the last lines, the newest on row 16.
    for (int row = 16, back = 1; row >= 4; --row, ++back) {
        std::string expected = lines[lines.size() - static_cast<size_t>(back)];
        expected.resize(80, ' ');
        EXPECT_EQ(rig.Row(row), expected) << "row " << row;
    }
}
