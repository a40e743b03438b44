// The clock's time and date texts.
#include "base/clock_text.h"

#include <gtest/gtest.h>

#include "rig/rig.h"

// Sets the rig's clock to chosen moments and compares the time and date texts. The fourth field of
// a start is the weekday, with 3 for Wednesday and 6 for Saturday.
TEST(TimeText, HourHasNoLeadingZero) {
    struct Case {
        int hour, minute, second;
        const char* text;
    };
    for (Case c : {Case{0, 0, 1, "0:00:01"}, {14, 30, 0, "14:30:00"}, {9, 5, 7, "9:05:07"}}) {
        Rig rig(0, false);
        rig.Host.Clock.Start = {1995, 3, 15, 3, c.hour, c.minute, c.second};
        EXPECT_EQ(TimeText().str(), c.text);
    }
}

TEST(DateText, NamesWeekdayAndMonthWithoutLeadingZeros) {
    Rig rig(0, false);
    rig.Host.Clock.Start = {1995, 4, 1, 6, 12, 0, 0};
    EXPECT_EQ(DateText().str(), "Saturday April 1, 1995");
    rig.Host.Clock.Start = {1995, 3, 15, 3, 23, 59, 59};
    // One second after 23:59:59 the day and the weekday must move together.
    rig.Host.Clock.AdvanceTo(Ms(1000));  // past midnight: the next day
    EXPECT_EQ(DateText().str(), "Thursday March 16, 1995");
}
