// tests/tncsim/sim_log_test.cpp — the byte log's lines, written and read back.
#include "sim_log.h"

#include <gtest/gtest.h>

namespace tncsim {
namespace {

// Each case runs in both directions, so the table pins the exact text written as well as what is
// read back from it. Milliseconds fill three places: 1005 gives 1.005 and 7 gives 0.007.
TEST(SimLog, FormatsPrintableRunsQuotedAndOtherBytesInHex) {
    struct Case {
        int64_t ms;
        LogDirection direction;
        std::string bytes;
        const char* line;
    };
    // The explicit length 4 keeps the zero byte inside the string; without it the string would
    // stop after "a". The empty case shows that nothing, not even a space, follows the direction
    // sign when there are no bytes.
    for (const Case& c :
         {Case{250, LogDirection::ToTerminal, "\r\ncmd:", "0.250 > 0D 0A \"cmd:\""},
          {123456, LogDirection::FromTerminal, "\x03", "123.456 < 03"},
          {1005, LogDirection::FromTerminal, "MONITOR OFF\r", "1.005 < \"MONITOR OFF\" 0D"},
          {0, LogDirection::ToTerminal, "say \"hi\" \\o/", "0.000 > \"say \\\"hi\\\" \\\\o/\""},
          {7, LogDirection::ToTerminal, std::string("a\0\x7f\xff", 4), "0.007 > \"a\" 00 7F FF"},
          {60000, LogDirection::ToTerminal, "", "60.000 >"}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(FormatLogLine(c.ms, c.direction, c.bytes), c.line);
        auto record = ParseLogLine(c.line);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->milliseconds, c.ms);
        EXPECT_EQ(record->direction, c.direction);
        EXPECT_EQ(record->bytes, c.bytes);
    }
}

TEST(SimLog, EveryByteValueSurvivesTheRoundTrip) {
    std::string all;
    // The counter is an int because a char could not reach 256 and end the loop.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    auto record = ParseLogLine(FormatLogLine(3600123, LogDirection::FromTerminal, all));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->bytes, all);
    EXPECT_EQ(record->milliseconds, 3600123);
}

TEST(SimLog, RejectsLinesThatAreNotRecords) {
    // Near misses of a valid line: a fraction shorter than three digits, an unknown direction
    // sign, a missing or doubled space, an open quote, half a hex pair.
    for (const char* line : {"", "garbage", "1.5 > \"x\"", "1.500 = \"x\"", "1.500 >\"x\"",
                             "1.500 > \"unterminated", "1.500 > 0", "1.500 > 0G", ".500 > 41",
                             "1.500 > \"x\"  41", "1.500 > \"ends in backslash\\"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(ParseLogLine(line));
    }
}

TEST(SimLog, LogBytesJoinsOneDirection) {
    // The other direction's record stands between the two wanted ones, so the join must skip it,
    // keep the order and add no separator.
    std::vector<LogRecord> records = {{0, LogDirection::FromTerminal, "MONITOR OFF\r"},
                                      {1, LogDirection::ToTerminal, "\r\ncmd:"},
                                      {2, LogDirection::FromTerminal, "MH\r"}};
    EXPECT_EQ(LogBytes(records, LogDirection::FromTerminal), "MONITOR OFF\rMH\r");
    EXPECT_EQ(LogBytes(records, LogDirection::ToTerminal), "\r\ncmd:");
}

}  // namespace
}  // namespace tncsim
