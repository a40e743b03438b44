// tests/tncsim/line_settings_test.cpp — line settings as text and in a termios.
#include "line_settings.h"

#include <gtest/gtest.h>

namespace tncsim {
namespace {

// Checks the conversions of LineSettings with plain tables and no simulator: frame text in and
// out, a round trip through a termios, and any asked speed to a standard one.
TEST(LineSettings, FramesReadAndWriteAsTheyAreTyped) {
    struct Case {
        const char* frame;
        bool good;
    };
    // Good frames have 5 to 8 data bits, a parity letter and 1 or 2 stop bits, and nothing after
    // them: the trailing blank in the last row is enough for a refusal.
    for (Case c : {Case{"8N1", true},
                   {"7E1", true},
                   {"7o2", true},
                   {"5M1", true},
                   {"6S2", true},
                   {"9N1", false},
                   {"4N1", false},
                   {"8X1", false},
                   {"8N3", false},
                   {"8N", false},
                   {"8N1 ", false}}) {
        SCOPED_TRACE(c.frame);
        LineSettings line;
        line.baud = 2400;
        EXPECT_EQ(ParseFrame(c.frame, line), c.good);
        if (c.good) {
            std::string upper = c.frame;
            // LineText writes the letter in upper case, so "7o2" comes back as "2400 7O2". The
            // inner cast is needed because toupper is undefined for negative char values.
            upper[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[1])));
            EXPECT_EQ(LineText(line), "2400 " + upper);
        }
    }
}

TEST(LineSettings, SurviveATermios) {
    for (const char* frame : {"8N1", "7E1", "7O2", "8M1", "6S2", "5N1"}) {
        for (int baud : {50, 110, 1200, 9600, 38400, 115200}) {
            LineSettings line;
            line.baud = baud;
            ASSERT_TRUE(ParseFrame(frame, line));
            SCOPED_TRACE(LineText(line));
            termios t{};
            ToTermios(line, t);
            EXPECT_EQ(FromTermios(t), line);
        }
    }
}

TEST(LineSettings, SpeedsBetweenTheStandardOnesRunAtTheOneBelow) {
    struct Case {
        int asked, runs;
    };
    // 1000 falls to 600 because the next step, 1200, is above it. Below the lowest speed the
    // result is 50, and above the highest it stays at 4000000.
    for (Case c : {Case{1200, 1200}, {1000, 600}, {1, 50}, {9999999, 4000000}, {40000, 38400}}) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(StandardBaud(c.asked), c.runs);
    }
}

}  // namespace
}  // namespace tncsim
