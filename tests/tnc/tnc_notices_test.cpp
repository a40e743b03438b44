// The TNC's notices: every follower hears every change once, in the order they registered.
#include "tnc/tnc_notices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string heard;

void First(TncChange change) {
    heard += "1:" + std::to_string(static_cast<int>(change)) + " ";
}
void Second(TncChange change) {
    heard += "2:" + std::to_string(static_cast<int>(change)) + " ";
}

}  // namespace

TEST(TncNotices, EveryFollowerHearsEachChangeOnceInTheOrderTheyCame) {
    ForgetTncFollowers();
    heard.clear();
    FollowTnc(First);
    FollowTnc(Second);
    FollowTnc(First);  // a second registration changes nothing
    NoticeTnc(TncChange::Receive);
    NoticeTnc(TncChange::MonitorFilter);
    EXPECT_EQ(heard, "1:0 2:0 1:3 2:3 ");
    ForgetTncFollowers();
    heard.clear();
    NoticeTnc(TncChange::ModeChosen);
    EXPECT_EQ(heard, "");
}
