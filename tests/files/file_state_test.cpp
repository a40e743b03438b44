// The file subsystems' part follows the TNC: a switch to receive in packet ends an automatic
// capture's link, a monitor filter without beacons ends mail capture.
#include "files/file_state.h"

#include <gtest/gtest.h>

#include "rig/rig.h"
#include "tnc/tnc_notices.h"
#include "tnc/tnc_state.h"

TEST(FileState, FollowsTheTncsChanges) {
    struct Case {
        const char* what;
        Mode mode;
        bool beacons;  // what the monitor filter shows
        TncChange change;
        bool autoCaptureAfter, mailCaptureAfter;
    };
    for (Case c :
         {Case{"receive in packet", Mode::VhfPacket, true, TncChange::Receive, false, true},
          {"receive in RTTY", Mode::Rtty, true, TncChange::Receive, true, true},
          {"a filter without beacons", Mode::VhfPacket, false, TncChange::MonitorFilter, true,
           false},
          {"a filter with them", Mode::VhfPacket, true, TncChange::MonitorFilter, true, true},
          {"a mode chosen", Mode::HfPacket, false, TncChange::ModeChosen, true, true}}) {
        SCOPED_TRACE(c.what);
        Rig rig{1, false};  // every part started afresh, each following what it follows
        Tnc.ModeName = c.mode;
        Tnc.BeaconFilter = c.beacons;
        Files.AutoCaptureActive = true;
        Files.MailCapture = true;
        NoticeTnc(c.change);
        EXPECT_EQ(Files.AutoCaptureActive, c.autoCaptureAfter);
        EXPECT_EQ(Files.MailCapture, c.mailCaptureAfter);
    }
}
