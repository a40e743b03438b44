// tests/tncsim/station_reply_test.cpp — a line of a message or file sent up to a station.
#include "station_reply.h"

#include <gtest/gtest.h>

namespace tncsim {
namespace {

// A line sent up to a station is split into its text, whether it is kept and whether it ends the
// sending, and a text's size is worked out from its lines.
TEST(StationReply, AnEndLineOrACtrlZEndsWhatIsSentUp) {
    struct Case {
        const char* line;
        const char* text;
        bool kept, ends;
    };
    for (Case c : {Case{"hello", "hello", true, false},
                   {"", "", true, false},
                   {"/EX", "/EX", false, true},
                   {"  /ex ", "  /ex ", false, true},
                   {"/EXIT", "/EXIT", true, false},
                   {"last\x1a", "last", true, true},
                   {"\x1a", "", false, true},
                   {"before\x1a"
                    "after",
                    "before", true, true}}) {
        SCOPED_TRACE(c.line);
        LineSentUp sent = ReadLineSentUp(c.line);
        EXPECT_EQ(sent.text, c.text);
        EXPECT_EQ(sent.kept, c.kept);
        EXPECT_EQ(sent.ends, c.ends);
    }
}

TEST(StationReply, ATextsSizeCountsItsLineEnds) {
    EXPECT_EQ(TextSize({}), 0u);
    // Each line costs two bytes beyond its characters, so the empty line counts 2 and "abc" counts
    // 3 + 2 = 5.
    EXPECT_EQ(TextSize({"", "abc"}), 2u + 5u);
}

}  // namespace
}  // namespace tncsim
