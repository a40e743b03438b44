// The PC character set as the terminal shows it and as keys arrive in it.
#include "host/terminal/cp437.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenCp437, GlyphsOfControlCodesLinesAndBlanks) {
    struct Case {
        uint8_t code;
        char32_t glyph;
    };
    // Pairs from both ends of the byte range: codes below 32 have pictures of their own here, so
    // 13 is a note and no line end.
    for (Case c : {Case{0, U' '}, {1, U'☺'},   {7, U'•'},   {10, U'◙'},  {13, U'♪'},
                   {27, U'←'},    {31, U'▼'},  {'A', U'A'}, {127, U'⌂'}, {128, U'Ç'},
                   {179, U'│'},   {186, U'║'}, {196, U'─'}, {201, U'╔'}, {205, U'═'},
                   {219, U'█'},   {249, U'∙'}, {250, U'·'}, {254, U'■'}, {255, U' '}}) {
        SCOPED_TRACE(static_cast<int>(c.code));
        EXPECT_EQ(Cp437ToUnicode(c.code), c.glyph);
    }
}

TEST(ScreenCp437, EveryGlyphLeadsBackToItsCode) {
    // 0 and 255 stay out: the table above gives both a blank, as 32 has.
    for (int code = 1; code < 255; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(code))), code);
    }
    // A character outside the set gives -1, which no code can be.
    EXPECT_EQ(UnicodeToCp437(U'€'), -1);
}

}  // namespace
