// The aids' part follows the TNC: a switch to receive ends the auto-CQ, the end of a
// transmission during one leaves a blank for a call, a mode chosen forgets the other station.
#include "aids/aid_state.h"

#include <gtest/gtest.h>

#include "rig/rig.h"
#include "tnc/tnc_notices.h"

TEST(AidState, FollowsTheTncsChanges) {
    struct Case {
        const char* what;
        TncChange change;
        bool autoCq;
        const char* call;  // afterwards
        bool autoCqAfter;
    };
    for (Case c :
         {Case{"receive ends the auto-CQ", TncChange::Receive, true, "N0ABC", false},
          {"receive without one", TncChange::Receive, false, "N0ABC", false},
          {"the end of a transmission in an auto-CQ", TncChange::DelayedReceive, true, " ", true},
          {"the end of another transmission", TncChange::DelayedReceive, false, "N0ABC", false},
          {"a mode chosen", TncChange::ModeChosen, true, "", true},
          {"a monitor filter", TncChange::MonitorFilter, true, "N0ABC", true}}) {
        SCOPED_TRACE(c.what);
        Rig rig{1, false};  // every part started afresh, each following what it follows
        Aids.TheirCall = "N0ABC";
        Aids.AutoCqActive = c.autoCq;
        Aids.AutoCqListen = c.autoCq;
        Aids.AutoCqCount = 3;
        NoticeTnc(c.change);
        EXPECT_EQ(Aids.TheirCall.str(), c.call);
        EXPECT_EQ(Aids.AutoCqActive, c.autoCqAfter);
        EXPECT_EQ(Aids.AutoCqListen, c.autoCqAfter);
        EXPECT_EQ(Aids.AutoCqCount, c.autoCq && !c.autoCqAfter ? 0 : 3);
    }
}
