// The window kit: windows and saved screens, frames, scrolling, clipping, the cursor.
#include <gtest/gtest.h>

#include <string>

#include "host/video.h"
#include "rig/sim_host.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"

namespace {

// Checks the window kit by comparing video memory and cursor before and after its calls. Most
// tests lay down known text or a pattern, take a copy of the cells or rows, draw or scroll, and
// look both at the area meant to change and at its surroundings. Windows close in the reverse of
// the order they were opened, while saved screens are reached by slot number. Video memory and the
// kit's list of windows are shared, so SetUp resets them before each test.
std::string RowText(int y, int x1 = 1, int x2 = ScreenColumns) {
    std::string s;
    for (int x = x1; x <= x2; ++x) s += static_cast<char>(Video().At(x, y).Char);
    return s;
}

// Position and shape together, so that one comparison covers all four values and a failure in any
// of them shows.
struct Cursor {
    int X, Y, Top, Bottom;
    bool operator==(const Cursor&) const = default;
};

Cursor CursorNow() {
    Cursor c{};
    GetCursor(c.X, c.Y, c.Top, c.Bottom);
    return c;
}

// Every row different, so that a cell restored to the wrong place shows.
void FillPattern() {
    // Within a column each of the 25 rows has another character, since y shifts the value by less
    // than 90. The characters run from '!' to 'z' and are never blank, so a cleared cell cannot
    // pass for an untouched one.
    for (int y = 1; y <= ScreenRows; ++y) {
        std::string row;
        for (int x = 1; x <= ScreenColumns; ++x) row += static_cast<char>('!' + (x * 7 + y) % 90);
        WriteAt(1, y, y % 16, y % 8, row);
    }
}

class ScreenKit : public ::testing::Test {
protected:
    void SetUp() override {
        Video() = VideoMemory{};
        InitWindowKit();
    }
    SimHost host;
};

TEST_F(ScreenKit, ClosingWindowsBringsBackCellsAndCursorNewestFirst) {
    FillPattern();
    SetCursor(5, 5);
    SetCursorShape(6, 7);
    auto original = Video().Cells;

    OpenWindow(10, 5, 30, 10, 15, 1, FrameDouble);
    EXPECT_EQ(CursorNow(), (Cursor{5, 5, 6, 7})) << "opening a window leaves the cursor alone";
    WriteAt(12, 6, 14, 1, "inside A");
    SetCursor(12, 7);
    SetCursorShape(4, 7);
    auto withA = Video().Cells;

    // Overlaps the first window in columns 20-30, rows 8-10. What is saved under it therefore
    // includes part of that window, and closing must go newest first to bring the cells back.
    OpenWindow(20, 8, 40, 12, 0, 7, FrameSingle);
    SetCursor(22, 9);
    SetCursorShape(0, 7);
    ASSERT_EQ(OpenWindowCount(), 2);

    CloseWindow();
    EXPECT_EQ(Video().Cells, withA);
    EXPECT_EQ(CursorNow(), (Cursor{12, 7, 4, 7}));
    CloseWindow();
    EXPECT_EQ(Video().Cells, original);
    EXPECT_EQ(CursorNow(), (Cursor{5, 5, 6, 7}));
    CloseWindow();  // nothing left to close
    EXPECT_EQ(Video().Cells, original);
    EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(ScreenKit, ClosingAWindowKeepsWhatWasWrittenOutsideIt) {
    OpenWindow(10, 5, 20, 8, 15, 1, FrameSingle);
    // Column 1, row 1 lies outside the window. Closing may put back only the cells the window
    // covered; bringing back the whole screen would wipe this text.
    WriteAt(1, 1, 7, 0, "status");
    CloseWindow();
    EXPECT_EQ(RowText(1, 1, 6), "status");
}

TEST_F(ScreenKit, EleventhWindowIsSkipped) {
    FillPattern();
    auto original = Video().Cells;
    for (int i = 0; i < 10; ++i) OpenWindow(1 + i * 3, 1, 10 + i * 3, 5, 15, 1, FrameSingle);
    auto withTen = Video().Cells;
    // Lies clear of the ten windows, which end at column 37 and row 5, so anything drawn here
    // would show in the comparison. Ten closes then bring back the original, so the skipped window
    // left no entry behind.
    OpenWindow(40, 15, 60, 20, 15, 4, FrameDouble);
    EXPECT_EQ(OpenWindowCount(), 10);
    EXPECT_EQ(Video().Cells, withTen) << "the eleventh window must draw nothing";
    for (int i = 0; i < 10; ++i) CloseWindow();
    EXPECT_EQ(Video().Cells, original);
}

TEST_F(ScreenKit, FramesHaveTheirStylesCornersAndEdgesAndABlankInside) {
    struct Case {
        int style;
        uint8_t tl, tr, bl, br, h, v;
        bool window;
    };
    // Each style goes through OpenWindow and through DrawFrame. Both must draw the same cells;
    // only the window adds to the count of open windows.
    for (Case c : {Case{FrameDouble, 201, 187, 200, 188, 205, 186, true},
                   Case{FrameSingle, 218, 191, 192, 217, 196, 179, true},
                   Case{FrameDouble, 201, 187, 200, 188, 205, 186, false},
                   Case{FrameSingle, 218, 191, 192, 217, 196, 179, false}}) {
        SCOPED_TRACE(testing::Message()
                     << "style " << c.style << (c.window ? " window" : " frame"));
        Video() = VideoMemory{};
        // The window of the case before is never closed. Without this reset it would still count,
        // and the count expected at the end of the case would be wrong.
        InitWindowKit();
        FillPattern();
        SetCursor(3, 3);
        uint8_t textAttr = Video().TextAttr;
        if (c.window)
            OpenWindow(10, 4, 20, 9, 14, 1, c.style);
        else
            DrawFrame(10, 4, 20, 9, 14, 1, c.style);
        // Foreground 14 in the low four bits and background 1 above them, as both calls are given.
        const uint8_t attr = 0x1E;
        auto at = [](int x, int y) { return Video().At(x, y); };
        EXPECT_EQ(at(10, 4).Char, c.tl);
        EXPECT_EQ(at(20, 4).Char, c.tr);
        EXPECT_EQ(at(10, 9).Char, c.bl);
        EXPECT_EQ(at(20, 9).Char, c.br);
        EXPECT_EQ(RowText(4, 11, 19), std::string(9, static_cast<char>(c.h)));
        EXPECT_EQ(RowText(9, 11, 19), std::string(9, static_cast<char>(c.h)));
        for (int y = 5; y <= 8; ++y) {
            EXPECT_EQ(at(10, y).Char, c.v);
            EXPECT_EQ(at(20, y).Char, c.v);
            EXPECT_EQ(RowText(y, 11, 19), std::string(9, ' '));
        }
        EXPECT_EQ(at(10, 4).Attr, attr);
        EXPECT_EQ(at(15, 7).Attr, attr);
        EXPECT_NE(at(9, 4).Char, c.tl) << "nothing drawn left of the frame";
        EXPECT_NE(at(21, 9).Attr, attr) << "nothing drawn right of the frame";
        EXPECT_EQ(CursorNow().X, 3);
        EXPECT_EQ(Video().TextAttr, textAttr);
        EXPECT_EQ(OpenWindowCount(), c.window ? 1 : 0);
    }
}

TEST_F(ScreenKit, SavedScreenComesBackWithItsCursorUntilDisposed) {
    FillPattern();
    SetCursor(7, 8);
    SetCursorShape(12, 13);
    auto saved = Video().Cells;
    SaveScreen(3);

    ClearArea(1, 1, 80, 25, 7, 0);
    SetCursor(1, 1);
    SetCursorShape(6, 7);
    RestoreScreen(3);
    EXPECT_EQ(Video().Cells, saved);
    EXPECT_EQ(CursorNow(), (Cursor{7, 8, 12, 13}));

    // Cleared again after the restore, so that a slot wrongly brought back would return the
    // pattern and show. Slot 3 has just been disposed of and slot 4 was never saved.
    ClearArea(1, 1, 80, 25, 7, 0);
    auto cleared = Video().Cells;
    DisposeScreen(3);
    for (int slot : {3, 4, 0, 11}) {
        SCOPED_TRACE(slot);
        RestoreScreen(slot);  // empty or no slot: skipped
        EXPECT_EQ(Video().Cells, cleared);
    }
}

TEST_F(ScreenKit, ASavedCursorComesBackOnRestoreAndAtTheEndOfItsScope) {
    SetCursor(7, 8);
    SetCursorShape(12, 13);
    {
        // Takes position and shape at this point. Restore brings both back and can be called in
        // mid-scope; the end of the scope moves the cursor back once more but does not touch its
        // shape.
        SavedCursor saved;
        SetCursor(57, 23);
        saved.Restore();
        EXPECT_EQ(CursorNow(), (Cursor{7, 8, 12, 13}));
        SetCursor(1, 25);
        SetCursorShape(6, 7);
        EXPECT_EQ(CursorNow(), (Cursor{1, 25, 6, 7})) << "nothing comes back inside the scope";
    }
    EXPECT_EQ(CursorNow(), (Cursor{7, 8, 6, 7})) << "the position comes back; the shape is left";
}

TEST_F(ScreenKit, ScrollingMovesRowsOfTheAreaAndBlanksOneKeepingItsColours) {
    struct Case {
        int dir;
        const char* rows[4];  // rows 3-6, columns 5-7, after the scroll
    };
    // Direction 0 moves the rows up and blanks the lowest, 1 moves them down and blanks the top
    // one. Row 6 lies below the area, so "ddd" stays in both cases.
    for (Case c : {Case{0, {"bbb", "ccc", "   ", "ddd"}}, Case{1, {"   ", "aaa", "bbb", "ddd"}}}) {
        SCOPED_TRACE(c.dir);
        Video() = VideoMemory{};
        // The X in columns 4 and 8 borders the area on both sides, and the foregrounds 1 to 4 tell
        // which row a colour came from.
        WriteAt(4, 3, 1, 0, "XaaaX");
        WriteAt(4, 4, 2, 0, "XbbbX");
        WriteAt(4, 5, 3, 0, "XcccX");
        WriteAt(4, 6, 4, 0, "XdddX");
        ScrollArea(c.dir, 5, 3, 7, 5);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(RowText(3 + i, 5, 7), c.rows[i]) << "row " << 3 + i;
        for (int y = 3; y <= 6; ++y) {
            EXPECT_EQ(RowText(y, 4, 4), "X") << "column left of the area";
            EXPECT_EQ(RowText(y, 8, 8), "X") << "column right of the area";
        }
        // The blanked row is 5 after a scroll up and 3 after a scroll down. It keeps the colour it
        // was written with, 3 or 1, rather than one brought by the scroll.
        int blank = c.dir == 0 ? 5 : 3;
        EXPECT_EQ(Video().At(5, blank).Attr, c.dir == 0 ? 3 : 1) << "blanked row keeps colours";
    }
}

TEST_F(ScreenKit, ClearAreaAndWritesClipAtTheScreenEdge) {
    FillPattern();
    auto row3 = RowText(3);
    auto row5 = RowText(5);
    // Columns 81 to 90 do not exist. Cells lie row after row, so without clipping the part cleared
    // past the end of row 2 would land at the start of row 3.
    ClearArea(75, 1, 90, 2, 7, 4);
    EXPECT_EQ(RowText(1, 75, 80), "      ");
    EXPECT_EQ(Video().At(80, 2).Attr, 0x47);
    EXPECT_NE(Video().At(74, 1).Attr, 0x47);
    EXPECT_EQ(RowText(3), row3) << "nothing spills into the next row";

    WriteAt(78, 4, 15, 0, "ABCDE");
    EXPECT_EQ(RowText(4, 78, 80), "ABC");
    EXPECT_EQ(RowText(5), row5) << "no wrap into the next row";
    // 80 of the 100 characters fit; the other 20 would run on into row 7, whose first cell is
    // checked below.
    WriteAttrAt(1, 6, 0x4F, std::string(100, 'z'));
    EXPECT_EQ(RowText(6), std::string(80, 'z'));
    EXPECT_NE(Video().At(1, 7).Char, 'z');
    auto row8 = RowText(8);
    // x falls on column -1 and y on column 0, both cut off, so Z is the first to show, in column
    // 1. The text keeps its place and is not pushed to the right.
    WriteAt(-1, 8, 15, 0, "xyZW");
    EXPECT_EQ(RowText(8, 1, 2), "ZW") << "what lies left of column 1 is cut off";
    EXPECT_EQ(RowText(8, 3, 80), row8.substr(2));
    auto before = Video().Cells;
    WriteAt(1, 0, 15, 0, "above");
    WriteAt(1, 26, 15, 0, "below");
    WriteAt(81, 9, 15, 0, "right");
    EXPECT_EQ(Video().Cells, before) << "a write off the screen changes nothing";
}

TEST_F(ScreenKit, KitWritesMoveNoCursorAndKeepTheConsoleColours) {
    SetCursor(40, 12);
    Video().TextAttr = 0x1E;
    // Fills row 25 up to its last column, where a console write would move the cursor and could
    // scroll the screen.
    WriteAt(1, 25, 15, 4, std::string(80, 'x'));
    ClearArea(1, 1, 80, 25, 2, 3);
    DrawHLine(1, 80, 25, 15, 1, FrameDouble);
    ScrollArea(0, 1, 1, 80, 25);
    EXPECT_EQ(CursorNow().X, 40);
    EXPECT_EQ(CursorNow().Y, 12);
    EXPECT_EQ(Video().TextAttr, 0x1E);
}

TEST_F(ScreenKit, HorizontalLinesInBothStyles) {
    DrawHLine(3, 6, 2, 15, 1, FrameDouble);
    // Both ends are included, so 78 to 85 asks for eight cells, of which the three up to column 80
    // are drawn.
    DrawHLine(78, 85, 3, 15, 1, FrameSingle);
    EXPECT_EQ(RowText(2, 2, 7), " \xCD\xCD\xCD\xCD ");
    EXPECT_EQ(RowText(3, 77, 80), " \xC4\xC4\xC4");
    EXPECT_EQ(Video().At(3, 2).Attr, 0x1F);
}

}  // namespace
