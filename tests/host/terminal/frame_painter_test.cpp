// Frames: what the painter sends turns the terminal's picture into the video memory, in few
// bytes, with the terminal's own scrolling for rows that moved up.
#include "host/terminal/frame_painter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "screen/console.h"
#include "screen/window_kit.h"

namespace {

// The test terminal's strings: VT100 moves, regions and erasing; an attribute as ESC { and
// its byte; a glyph as 01h and its code, so that every code stays apart from the controls.
const char* Goto(int row, int column) {
    static char s[32];
    std::snprintf(s, sizeof s, "\x1b[%d;%dH", row + 1, column + 1);
    return s;
}
const char* Region(int top, int bottom) {
    static char s[32];
    std::snprintf(s, sizeof s, "\x1b[%d;%dr", top + 1, bottom + 1);
    return s;
}

TerminalStrings TestStrings(bool erases) {
    TerminalStrings t;
    t.Clear = "\x1b[H\x1b[2J";
    t.Goto = Goto;
    t.Region = Region;
    t.ScrollUp = "\n";
    t.EraseLine = erases ? "\x1b[K" : "";
    t.FillsInColour = erases;
    t.Plain = "\x1b{\x07";
    t.HideCursor = "\x1b[?25l";
    t.ShowCursor = "\x1b[?25h";
    for (int a = 0; a < 256; ++a) {
        auto& s = t.Attr[static_cast<size_t>(a)];
        s.Bytes[0] = '\x1b';
        s.Bytes[1] = '{';
        s.Bytes[2] = static_cast<char>(a);
        s.Length = 3;
        t.Colours[static_cast<size_t>(a)] = s;
        auto& g = t.Glyph[static_cast<size_t>(a)];
        g.Bytes[0] = '\x01';
        g.Bytes[1] = static_cast<char>(a);
        g.Length = 2;
    }
    return t;
}

// A terminal of 80 x 25 that understands those strings, as xterm does: a line feed on the
// region's last row scrolls the region, erasing fills with the current attribute, writing the
// last column waits to wrap.
struct TestTerminal {
    bool FillsInColour = true;  // false: erased and scrolled-in cells in its own colours
    std::array<Cell, ScreenColumns * ScreenRows> Cells{};
    int X = 0, Y = 0, Top = 0, Bottom = ScreenRows - 1;
    uint8_t Attr = 0x07;
    bool Wrap = false;

    void Feed(const FrameBuffer& f) {
        std::string s(f.Bytes.data(), f.Length);
        for (size_t i = 0; i < s.size(); ++i) {
            char c = s[i];
            if (c == '\x01') {
                if (Wrap) {
                    X = 0;
                    LineFeed();
                    Wrap = false;
                }
                Cells[static_cast<size_t>(Y * ScreenColumns + X)] = {static_cast<uint8_t>(s[++i]),
                                                                     Attr};
                if (X == ScreenColumns - 1)
                    Wrap = true;
                else
                    ++X;
            } else if (c == '\r') {
                X = 0;
                Wrap = false;
            } else if (c == '\n') {
                LineFeed();
                Wrap = false;
            } else if (c == '\x1b' && s[i + 1] == '{') {
                Attr = static_cast<uint8_t>(s[i + 2]);
                i += 2;
            } else if (c == '\x1b' && s[i + 1] == '[') {
                size_t end = s.find_first_of("HJrKlhq", i + 2);
                ASSERT_NE(end, std::string::npos);
                std::string p = s.substr(i + 2, end - i - 2);
                int a = 0, b = 0;
                std::sscanf(p.c_str(), "%d;%d", &a, &b);
                Wrap = false;
                switch (s[end]) {
                    case 'H':
                        Y = p.empty() ? 0 : a - 1;
                        X = p.empty() ? 0 : b - 1;
                        break;
                    case 'J':
                        Cells.fill(Cell{' ', Fill()});
                        break;
                    case 'r':
                        Top = a - 1;
                        Bottom = b - 1;
                        X = Y = 0;
                        break;
                    case 'K':
                        for (int x = X; x < ScreenColumns; ++x)
                            Cells[static_cast<size_t>(Y * ScreenColumns + x)] = {' ', Fill()};
                        break;
                    default:
                        break;
                }
                i = end;
            } else {
                ADD_FAILURE() << "unexpected byte " << static_cast<int>(c);
            }
        }
    }
    void LineFeed() {
        if (Y != Bottom) {
            if (Y < ScreenRows - 1) ++Y;
            return;
        }
        for (int y = Top; y < Bottom; ++y)
            for (int x = 0; x < ScreenColumns; ++x)
                Cells[static_cast<size_t>(y * ScreenColumns + x)] =
                    Cells[static_cast<size_t>((y + 1) * ScreenColumns + x)];
        for (int x = 0; x < ScreenColumns; ++x)
            Cells[static_cast<size_t>(Bottom * ScreenColumns + x)] = {' ', Fill()};
    }
    uint8_t Fill() const { return FillsInColour ? Attr : 0x07; }
};

struct Painter : ::testing::Test {
    TerminalStrings strings = TestStrings(true);
    FramePainter painter;
    FrameBuffer frame;
    TestTerminal terminal;
    void SetUp() override {
        Video() = VideoMemory{};
        InitWindowKit();
        painter.Start(&strings);
    }
    size_t PaintFrame() {
        frame.Length = 0;
        painter.Paint(Video(), Video().TakeChangedRows(), frame);
        terminal.Feed(frame);
        return frame.Length;
    }
    void ExpectTerminalShowsVideo() {
        for (int y = 1; y <= ScreenRows; ++y)
            for (int x = 1; x <= ScreenColumns; ++x)
                ASSERT_EQ(terminal.Cells[static_cast<size_t>((y - 1) * ScreenColumns + x - 1)],
                          Video().At(x, y))
                    << "column " << x << " row " << y;
        EXPECT_EQ(terminal.X + 1, Video().CursorX);
        EXPECT_EQ(terminal.Y + 1, Video().CursorY);
    }
};

}  // namespace

TEST_F(Painter, ALineThatScrollsTheReceiveWindowCostsItsTextAndAFewBytes) {
    ClearArea(1, 1, 80, 25, 7, 1);
    for (int row = 3; row <= 16; ++row)
        WriteAttrAt(1, row, 0x17, "some received text on row " + std::to_string(row));
    SetCursor(1, 16);
    PaintFrame();
    ExpectTerminalShowsVideo();
    ScrollArea(0, 1, 3, 80, 16);
    WriteAttrAt(1, 16, 0x17, "a new line");
    SetCursor(11, 16);
    size_t bytes = PaintFrame();
    ExpectTerminalShowsVideo();
    std::string sent(frame.Bytes.data(), frame.Length);
    EXPECT_NE(sent.find("\x1b[3;16r"), std::string::npos) << "the receive window is the region";
    EXPECT_LE(bytes, 2 * std::string("a new line").size() + 24) << "glyphs are two bytes here";
    // The next line in the same region needs no new region.
    ScrollArea(0, 1, 3, 80, 16);
    WriteAttrAt(1, 16, 0x17, "and one more");
    SetCursor(13, 16);
    PaintFrame();
    ExpectTerminalShowsVideo();
    EXPECT_EQ(std::string(frame.Bytes.data(), frame.Length).find("16r"), std::string::npos);
}

TEST_F(Painter, NothingChangedSendsNothing) {
    WriteAttrAt(5, 5, 0x1E, "text");
    PaintFrame();
    EXPECT_EQ(PaintFrame(), 0u);
}

// A frame's work follows the rows the writers marked: a cell changed behind their back (no
// writer does that) stays unpainted until its row is marked, and then it is painted.
TEST_F(Painter, LooksOnlyAtTheRowsTheWritersMarked) {
    ClearArea(1, 1, 80, 25, 7, 1);
    PaintFrame();
    Video().At(10, 7) = {'X', 0x1E};
    EXPECT_EQ(PaintFrame(), 0u) << "row 7 was not marked";
    WriteAttrAt(1, 20, 0x1E, "elsewhere");
    PaintFrame();
    EXPECT_NE(terminal.Cells[static_cast<size_t>(6 * ScreenColumns + 9)].Char, 'X');
    Video().MarkRow(7);
    PaintFrame();
    ExpectTerminalShowsVideo();
}

// Random pictures built from every writer of the video memory (the window kit's writes,
// blanks, frames, lines, windows, saved screens and scrolls of random bands, and console
// output with its wraps and whole-screen scrolls), on terminals that erase in the current
// colour and on those that do not: after every frame the terminal shows every cell and the
// cursor as the video memory holds them. The painter looks only at the rows the writers
// marked, so a writer that forgets to mark a row it changed fails here.
TEST_F(Painter, EveryFrameLeavesTheTerminalShowingTheVideoMemory) {
    for (bool erases : {true, false}) {
        SCOPED_TRACE(erases ? "back colour erase" : "no back colour erase");
        strings = TestStrings(erases);
        painter.Start(&strings);
        terminal = TestTerminal{};
        terminal.FillsInColour = erases;
        std::mt19937 random(erases ? 7 : 11);
        auto pick = [&random](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        for (int step = 0; step < 300; ++step) {
            int changes = pick(1, 4);
            for (int i = 0; i < changes; ++i) {
                switch (pick(0, 10)) {
                    case 0:
                    case 1: {
                        std::string text(static_cast<size_t>(pick(1, 90)), ' ');
                        for (char& c : text) c = static_cast<char>(pick(0, 255));
                        WriteAttrAt(pick(1, 80), pick(1, 25), static_cast<uint8_t>(pick(0, 255)),
                                    text);
                        break;
                    }
                    case 2: {
                        int top = pick(1, 24), rows = pick(1, 3);
                        int bottom = pick(top + 1, 25);
                        for (int r = 0; r < rows; ++r) ScrollArea(0, 1, top, 80, bottom);
                        break;
                    }
                    case 3:
                        ClearArea(pick(1, 80), pick(1, 25), pick(1, 80), pick(1, 25), pick(0, 15),
                                  pick(0, 7));
                        break;
                    case 4:
                        ScrollArea(1, 1, pick(1, 12), 80, pick(13, 25));
                        break;
                    case 5: {
                        // Text at the cursor, with line ends; on row 25 the screen scrolls.
                        std::string text(static_cast<size_t>(pick(1, 120)), ' ');
                        for (char& c : text) {
                            int k = pick(0, 20);
                            c = k == 0 ? '\r' : k == 1 ? '\n' : static_cast<char>(pick(32, 255));
                        }
                        Video().TextAttr = static_cast<uint8_t>(pick(0, 255));
                        ConsoleWrite(text);
                        break;
                    }
                    case 6: {
                        int x = pick(1, 70), y = pick(1, 20);
                        if (OpenWindowCount() < 10 && pick(0, 1))
                            OpenWindow(x, y, pick(x + 1, 82), pick(y + 1, 27), pick(0, 15),
                                       pick(0, 7), pick(1, 2));
                        else
                            CloseWindow();
                        break;
                    }
                    case 7:
                        if (pick(0, 1))
                            SaveScreen(1);
                        else
                            RestoreScreen(1);
                        break;
                    case 8:
                        DrawHLine(pick(1, 80), pick(1, 80), pick(1, 25), pick(0, 15), pick(0, 7),
                                  pick(1, 2));
                        break;
                    case 9:
                        DrawFrame(pick(-2, 40), pick(-2, 12), pick(41, 83), pick(13, 27),
                                  pick(0, 15), pick(0, 7), pick(1, 2));
                        break;
                    default:
                        if (pick(0, 5) == 0) ClearScreen();
                        break;
                }
            }
            SetCursor(pick(1, 80), pick(1, 25));
            PaintFrame();
            SCOPED_TRACE("step " + std::to_string(step));
            ExpectTerminalShowsVideo();
            if (HasFatalFailure()) return;
        }
    }
}
