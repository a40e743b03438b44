// tests/tncsim/wire_test.cpp — what a receiver makes of bytes sent at another speed or frame.
#include "wire.h"

#include <gtest/gtest.h>

namespace tncsim {
namespace {

LineSettings Line(int baud, const char* frame = "8N1") {
    LineSettings line;
    line.baud = baud;
    EXPECT_TRUE(ParseFrame(frame, line)) << frame;
    return line;
}

TEST(Wire, LinesSetAlikeCarryEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    struct Case {
        LineSettings from, to;
    };
    for (Case c : {Case{Line(1200), Line(1200)},
                   {Line(38400, "8E2"), Line(38400, "8E2")},
                   // A receiver checks one stop bit only: one or two make no difference.
                   {Line(1200, "8N2"), Line(1200, "8N1")},
                   {Line(1200, "8N1"), Line(1200, "8N2")}}) {
        SCOPED_TRACE(LineText(c.from) + " to " + LineText(c.to));
        EXPECT_EQ(AcrossTheWire(all, c.from, c.to), all);
    }
}

TEST(Wire, AnotherSpeedOrFrameGarblesAsAUartWould) {
    struct Case {
        LineSettings from, to;
        std::string sent, received;
    };
    for (const Case& c : {
             // Each space bit of the slow sender looks like a zero byte ended by the next mark.
             Case{Line(1200), Line(9600), "U", std::string(5, '\x80')},
             // The fast sender's whole frame passes in half a bit of the slow receiver: the
             // rest it reads from the resting line.
             {Line(9600), Line(1200), "U", "\xFF"},
             // Seven bits and parity read as eight: the parity bit becomes bit 7.
             {Line(1200, "7E1"), Line(1200, "8N1"), "AC", "A\xC3"},
             // Eight bits read as seven: bit 7 of ASCII is where the stop bit should be.
             {Line(1200, "8N1"), Line(1200, "7N1"), "ab", std::string(2, '\0')},
             {Line(1200), Line(1200), "", ""},
         }) {
        SCOPED_TRACE(LineText(c.from) + " to " + LineText(c.to));
        EXPECT_EQ(AcrossTheWire(c.sent, c.from, c.to), c.received);
    }
}

TEST(Wire, ACommandLineAtAWrongSpeedIsNotUnderstood) {
    const std::string line = "MONITOR OFF\r";
    for (int wrong : {300, 2400, 9600, 38400}) {
        SCOPED_TRACE(wrong);
        std::string there = AcrossTheWire(line, Line(wrong), Line(1200));
        std::string back = AcrossTheWire(line, Line(1200), Line(wrong));
        EXPECT_EQ(there.find("MONITOR"), std::string::npos) << there;
        EXPECT_EQ(back.find("MONITOR"), std::string::npos) << back;
        // The same bytes give the same garble every time.
        EXPECT_EQ(AcrossTheWire(line, Line(wrong), Line(1200)), there);
    }
}

}  // namespace
}  // namespace tncsim
