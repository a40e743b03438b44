// The console: output at the cursor with wrap and scroll, colours, and line input.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "host/scan_codes.h"
#include "host/video.h"
#include "rig/sim_host.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "serial/com_port.h"
#include "text/text.h"

namespace {

// Checks the console's output and line input by what ends up in video memory. A test sets the
// cursor, writes text or queues keys, then reads characters, colours and cursor back through
// Video(), with columns and rows counted from 1. Waiting costs no real time, since the simulated
// clock jumps to the next key. SetUp clears the shared video memory, window kit and ports once per
// test, so tests that loop over cases reset what they need themselves.
std::string RowText(int y, int x1 = 1, int x2 = ScreenColumns) {
    std::string s;
    for (int x = x1; x <= x2; ++x) s += static_cast<char>(Video().At(x, y).Char);
    return s;
}

// On a row of nothing but blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the
// whole string is erased and "" comes back.
std::string Trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

class Console : public ::testing::Test {
protected:
    void SetUp() override {
        Video() = VideoMemory{};
        InitWindowKit();
        ResetComPorts();  // the idle wait reads this host's lines, not an earlier test's
    }
    void ExpectCursor(int x, int y) {
        EXPECT_EQ(Video().CursorX, x);
        EXPECT_EQ(Video().CursorY, y);
    }
    // Constructed with the fixture, before SetUp runs, so the simulated services are installed by
    // the time the port reset needs them. Each test gets a new one, with its clock at 0 and no
    // keys queued.
    SimHost host;
};

TEST_F(Console, WrapsToTheNextRowAfterColumn80) {
    SetCursor(79, 3);
    ConsoleWrite("ABC");
    EXPECT_EQ(RowText(3, 79, 80), "AB");
    EXPECT_EQ(RowText(4, 1, 1), "C");
    ExpectCursor(2, 4);
}

TEST_F(Console, LineFeedOrWrapOnTheLastRowScrollsTheWholeScreen) {
    struct Case {
        const char* name;
        int x;
        const char* text;
        std::string row24, row25;  // afterwards
        int cursorX;
    };
    // In the wrap case x and y fill columns 79 and 80 of row 25, and z forces the scroll: "xy"
    // moves up to row 24 behind 78 blanks, and z stands in column 1 with the cursor after it.
    for (const Case& c : {Case{"line feed", 1, "end\r\n", "end", "", 1},
                          Case{"wrap", 79, "xyz", std::string(78, ' ') + "xy", "z", 2}}) {
        SCOPED_TRACE(c.name);
        Video() = VideoMemory{};
        for (int y = 1; y <= 24; ++y) WriteAt(1, y, 7, 0, "row " + std::to_string(y));
        TextBackground(1);
        SetCursor(c.x, 25);
        ConsoleWrite(c.text);
        EXPECT_EQ(Trimmed(RowText(1)), "row 2");
        EXPECT_EQ(Trimmed(RowText(23)), "row 24");
        EXPECT_EQ(Trimmed(RowText(24)), c.row24);
        EXPECT_EQ(Trimmed(RowText(25)), c.row25);
        // Column 40 is touched by neither text, so its colour can come only from the scroll:
        // background 1 in the high four bits, foreground 7 in the low ones.
        EXPECT_EQ(Video().At(40, 25).Attr, 0x17) << "the new row has the current colours";
        ExpectCursor(c.cursorX, 25);
    }
}

TEST_F(Console, ControlCodes) {
    struct Case {
        const char* name;
        std::string text;
        const char* row;
        int cursorX;
        int bells;
    };
    // Backspace here only moves the cursor and erases nothing: after "abc" it goes from column 4
    // to 2, X replaces the b, and the c is still there.
    for (const Case& c :
         {Case{"carriage return", "abc\rX", "Xbc", 2, 0},
          Case{"backspace", "abc\b\bX", "aXc", 3, 0},
          Case{"backspace stops at column 1", "a\b\b\bX", "X", 2, 0},
          Case{"bell rings, shows nothing", "a\ab", "ab", 3, 1},
          Case{"other control codes are glyphs", "\x01\x1b\x7f", "\x01\x1b\x7f", 4, 0},
          Case{"tab is a glyph too", "\tz", "\tz", 3, 0}}) {
        SCOPED_TRACE(c.name);
        Video() = VideoMemory{};
        host.Screen.Bells = 0;
        SetCursor(1, 2);
        ConsoleWrite(c.text);
        EXPECT_EQ(Trimmed(RowText(2)), c.row);
        ExpectCursor(c.cursorX, 2);
        EXPECT_EQ(host.Screen.Bells, c.bells);
    }
}

TEST_F(Console, LineFeedKeepsTheColumn) {
    SetCursor(5, 2);
    ConsoleWrite("\nx");
    EXPECT_EQ(RowText(3, 5, 5), "x");
}

TEST_F(Console, ColoursAndClearScreen) {
    TextColor(14);
    TextBackground(1);
    ConsoleWrite('a');
    EXPECT_EQ(Video().At(1, 1).Attr, 0x1E);
    TextColor(14 + 16);
    // 14 + 16 sets the blink bit: 0x80 for blink, 0x10 for background 1 and 0x0E for the colour
    // make 0x9E.
    EXPECT_EQ(Video().TextAttr, 0x9E) << "colours above 15 blink";
    TextBackground(4);
    TextColor(2);
    EXPECT_EQ(Video().TextAttr, 0x42);

    SetCursor(30, 20);
    ClearScreen();
    ExpectCursor(1, 1);
    // The first and last of the 80 x 25 = 2000 cells, counted from 0 here.
    for (int i : {0, 1999})
        EXPECT_EQ(Video().Cells[static_cast<size_t>(i)].Attr, 0x42) << "cell " << i;
    EXPECT_EQ(Trimmed(RowText(1)), "");
}

TEST_F(Console, WritesNumbers) {
    // INT_MIN has no positive counterpart in an int, so code that negates the number before taking
    // its digits would fail on it.
    for (int n : {0, 7, -123, 32767, INT_MIN}) {
        SCOPED_TRACE(n);
        Video() = VideoMemory{};
        ConsoleWriteNumber(n);
        EXPECT_EQ(Trimmed(RowText(1)), std::to_string(n));
    }
}

TEST_F(Console, ReadLineEditsWithBackspaceAndIgnoresKeysWithoutCharacter) {
    ConsoleWrite("> ");
    host.Keys.TypeAt(0, "AB\bC");
    host.Keys.ExtendedAt(0, Scan::F1);
    host.Keys.ExtendedAt(0, Scan::Up);
    host.Keys.TypeAt(0, "D\x01\r");
    char line[20];
    int length = ReadLine(line, 20);
    EXPECT_EQ(std::string(line, static_cast<size_t>(length)), "ACD");
    EXPECT_EQ(Trimmed(RowText(1)), "> ACD");
    ExpectCursor(1, 2);
}

TEST_F(Console, BackspaceOnAnEmptyLineLeavesThePromptAlone) {
    ConsoleWrite("> ");
    // The first two backspaces find nothing to take. Of the three after x, one removes it and two
    // are ignored; if they were not, they would eat into the prompt.
    host.Keys.TypeAt(0, "\b\bx\b\b\by\r");
    Text<10> line;
    ReadLine(line);
    EXPECT_EQ(line.str(), "y");
    EXPECT_EQ(Trimmed(RowText(1)), "> y");
}

TEST_F(Console, ReadLineKeepsAtMostMaxCharactersAndShowsOnlyThose) {
    ConsoleWrite("> ");
    // HELLO fills the five places and WORLD is dropped without being counted, so the backspace
    // takes the O, not a dropped letter, and the exclamation mark gets its place.
    host.Keys.TypeAt(0, "HELLOWORLD\b!\r");
    Text<5> line;
    ReadLine(line);
    EXPECT_EQ(line.str(), "HELL!");
    EXPECT_EQ(Trimmed(RowText(1)), "> HELL!");
    ExpectCursor(1, 2);
}

TEST_F(Console, ReadLineWaitsForKeysThatComeLater) {
    host.Keys.TypeAt(2500000, "ok\r");
    char line[10];
    int length = ReadLine(line, 10);
    EXPECT_EQ(std::string(line, static_cast<size_t>(length)), "ok");
    EXPECT_GE(host.Clock.NowMicros, 2500000);
    EXPECT_GT(host.Screen.Presents, 0) << "the screen is painted before waiting";
}

TEST_F(Console, InAWindowTheLineKeepsWhatFitsInsideItsFrame) {
    struct Case {
        int x2;      // the window's right edge, its frame
        int column;  // where the line is read
        size_t kept;
    };
    // What is kept is the smaller of the buffer's 20 and x2 - column, as the frame's own column is
    // not written: 30 - 25 = 5, 30 - 30 = 0, and 80 - 3 = 77 is cut to 20.
    for (Case c : {Case{30, 25, 5}, {30, 29, 1}, {30, 30, 0}, {80, 3, 20}, {80, 70, 10}}) {
        SCOPED_TRACE(c.x2 * 100 + c.column);
        OpenWindow(10, 2, c.x2, 8, 15, 1, FrameDouble);
        SetCursor(c.column, 5);
        host.Keys.TypeAt(0, "abcdefghijklmnopqrstuvwxyz\r");
        char line[20];
        int length = ReadLine(line, 20);
        EXPECT_EQ(std::string(line, static_cast<size_t>(length)),
                  std::string("abcdefghijklmnopqrst").substr(0, c.kept));
        EXPECT_EQ(Video().At(c.x2, 5).Char, 186) << "the frame stays";
        CloseWindow();
    }
    EXPECT_EQ(InnerRightEdge(), 0);
}

TEST_F(Console, BackspaceTakesBackACharacterAcrossTheRowStart) {
    SetCursor(79, 5);
    // a and b fill columns 79 and 80, and c goes to row 6. The two backspaces remove c, then b at
    // the end of row 5, where Z takes its place.
    host.Keys.TypeAt(0, "abc\b\bZ\r");
    char line[10];
    int length = ReadLine(line, 10);
    EXPECT_EQ(std::string(line, static_cast<size_t>(length)), "aZ");
    EXPECT_EQ(RowText(5, 79, 80), "aZ");
    EXPECT_EQ(Trimmed(RowText(6)), "");
}

}  // namespace

TEST_F(Console, AStormOfBellsRingsTenTimesASecondAtMost) {
    struct Case {
        const char* name;
        int64_t gapMicros;  // between bells
        int count;
        int rings;
    };
    // The tenth of a second counts from the last bell that rang, not the last one asked for. With
    // gaps of 99,000 the bells at 0 and 198,000 ring. At 8,333 twelve gaps make 99,996, just too
    // little, so every 13th bell rings: numbers 0, 13 and so on to 117, ten in all.
    for (const Case& c :
         {Case{"a burst at 38,400 baud", 260, 200, 1},
          Case{"a tenth of a second apart", 100000, 5, 5}, Case{"just less than that", 99000, 4, 2},
          Case{"a second of bells at 1,200 baud", 8333, 120, 10}}) {
        SCOPED_TRACE(c.name);
        // A second of quiet before each case, so that a ring from the case before cannot silence
        // its first bell.
        host.Clock.AdvanceTo(host.Clock.NowMicros + 1000000);
        host.Screen.Bells = 0;
        for (int i = 0; i < c.count; ++i) {
            ConsoleWrite('\a');
            host.Clock.AdvanceTo(host.Clock.NowMicros + c.gapMicros);
        }
        EXPECT_EQ(host.Screen.Bells, c.rings);
    }
}
