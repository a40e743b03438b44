// Upper case, the blanks around a text, and its right-hand end.
#include "text/text_pieces.h"

#include <gtest/gtest.h>

TEST(TextHelpers, UpperCaseAndRightText) {
    EXPECT_EQ(UpperCase("n0call-1 de ä").str(), "N0CALL-1 DE ä");
    EXPECT_EQ(RightText("AB", 12), "AB");
    EXPECT_EQ(RightText("ABCDEFGHIJKLMN", 12), "CDEFGHIJKLMN");
}

TEST(TextHelpers, TrimBlanksTakesBlanksAndTabsFromBothEnds) {
    EXPECT_EQ(TrimBlanks(" \tCOM1 /dev/ttyS0\t "), "COM1 /dev/ttyS0");
    EXPECT_EQ(TrimBlanks(" \t "), "");
    EXPECT_EQ(TrimBlanks("a b"), "a b");
}
