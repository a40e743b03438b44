// The status view: each field asked for is drawn by the way the view registered, and none before.
#include "base/status_view.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string drawn;

}  // namespace

TEST(StatusView, EachFieldIsDrawnByTheRegisteredWayAndNoneBeforeOne) {
    SetStatusView({});
    drawn.clear();
    ShowStatusLine();
    ShowInvert();
    ShowMsgField();
    EXPECT_EQ(drawn, "");
    SetStatusView({.statusLine = [] { drawn += "line "; },
                   .invert = [] { drawn += "invert "; },
                   .msgField = [] { drawn += "msg "; }});
    ShowMsgField();
    ShowStatusLine();
    ShowInvert();
    EXPECT_EQ(drawn, "msg line invert ");
    SetStatusView({});
}
