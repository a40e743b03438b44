// The delays in terminfo strings, left out of what the frames send.
#include <gtest/gtest.h>

#include <string>

#include "host/terminal/terminfo_padding.h"

// Each string goes through CopyWithoutDelays, and both the text and the returned count are
// checked; the count leaves out the closing NUL. A delay is "$<", a number that starts with a
// digit, optional '*' and '/' flags and ">". Whatever falls short of that form is copied
// unchanged.
TEST(TerminfoPadding, DelaysAreLeftOutAndEverythingElseStays) {
    struct Case {
        const char* text;
        const char* sent;
    };
    // In "$$<3>" the first '$' has no '<' after it and is copied; the delay starts at the second,
    // which leaves "$".
    for (const Case& c : {
             Case{"\033[H\033[J$<50>", "\033[H\033[J"},               // vt100's clear
             Case{"\033[%i%p1%d;%p2%dH$<5>", "\033[%i%p1%d;%p2%dH"},  // its cup
             Case{"$<2>\033[m$<2.5*/>x", "\033[mx"},                  // several, with flags
             Case{"$<1/*>", ""},
             Case{"price $<>", "price $<>"},  // no digits: not a delay
             Case{"$<.5>", "$<.5>"},
             Case{"$<5", "$<5"},  // never closed
             Case{"$<5x>", "$<5x>"},
             Case{"$$<3>", "$"},
             Case{"plain", "plain"},
         }) {
        SCOPED_TRACE(c.text);
        char out[64];
        size_t n = CopyWithoutDelays(c.text, out, sizeof out);
        EXPECT_EQ(std::string(out), c.sent);
        EXPECT_EQ(n, std::string(c.sent).size());
    }
}

TEST(TerminfoPadding, ACopyStopsAtItsRoomAndIsAlwaysEnded) {
    char out[4] = {'x', 'x', 'x', 'x'};
    // The room counts the NUL, so 4 bytes hold "abc" and its end.
    EXPECT_EQ(CopyWithoutDelays("abc$<5>def", out, sizeof out), 3u);
    EXPECT_EQ(std::string(out), "abc");
    EXPECT_EQ(CopyWithoutDelays("abcdef", out, 1), 0u);
    EXPECT_EQ(out[0], '\0');
    // A null source reads as an empty string.
    EXPECT_EQ(CopyWithoutDelays(nullptr, out, sizeof out), 0u);
    EXPECT_EQ(out[0], '\0');
}
