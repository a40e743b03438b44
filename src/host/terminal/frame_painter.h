// src/host/terminal/frame_painter.h — what changed in the video memory, as one buffer of
// terminal strings
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "host/cursor_shape.h"
#include "host/video.h"

// The strings of one terminal, looked up once when it is taken. The painter knows nothing of
// terminfo: the Linux terminal fills this in, a test fills it in by hand.
struct TerminalStrings {
    struct Short {  // a string of a few bytes: a glyph, an attribute change, a cursor style
        std::array<char, 56> Bytes{};
        uint8_t Length = 0;
    };
    const char* Clear = "";  // blanks the screen; the cursor goes home
    // Moves the cursor to a 0-based row and column (whatever the scroll region).
    const char* (*Goto)(int row, int column) = nullptr;
    // Sets the scroll region to 0-based rows top to bottom; null: the terminal has none.
    const char* (*Region)(int top, int bottom) = nullptr;
    const char* ScrollUp = "";  // at the region's last row: its rows move up one
    // Erases to the end of the row in the current background colour; empty when the terminal
    // erases in its own default colours (no back_color_erase), which the painter cannot know.
    const char* EraseLine = "";
    // The terminal fills what it erases or scrolls in with the current background; where it
    // is wider than 80 columns the painter keeps that to its own colours, and erases nothing.
    bool FillsInColour = false;
    const char* Bell = "\a";
    const char* Plain = "";  // every attribute off: the terminal's own colours
    const char* HideCursor = "";
    const char* ShowCursor = "";
    Short UnderlineCursor, BlockCursor;  // the cursor's shape, sent after ShowCursor
    bool LastCellScrolls = false;        // writing row 25 column 80 scrolls the screen
    int Rows = ScreenRows;               // the terminal's size, at least 80 x 25
    // Each attribute byte in full (everything off, then its modes and colours), and its colours
    // alone for a change that keeps the modes (blink, bold, reverse) as they are.
    std::array<Short, 256> Attr, Colours;
    std::array<uint8_t, 256> Modes{};  // the mode bits of each attribute, compared for that choice
    std::array<Short, 256> Glyph;      // each CP437 code as the terminal shows it
};

// A frame: the bytes of one write.
struct FrameBuffer {
    std::array<char, 65536> Bytes;
    size_t Length = 0;
    bool Overflowed = false;  // the frame did not fit: the painter starts afresh next time
    void Add(const char* s);
    void Add(const char* s, size_t n) {
        if (Length + n > Bytes.size()) {
            Overflowed = true;
            return;
        }
        for (size_t i = 0; i < n; ++i) Bytes[Length + i] = s[i];
        Length += n;
    }
    void Add(const TerminalStrings::Short& s) { Add(s.Bytes.data(), s.Length); }
};

// The picture the terminal shows, kept as a copy of the cells it was last sent (the shadow).
// Paint adds to a frame what turns that picture into the video memory: a band of rows that
// moved up is scrolled by the terminal (its scroll region, then a line feed at the region's
// last row) and the shadow shifted to match; then the changed cells with the fewest cursor
// moves and colour changes; then the cursor. Only the rows the video memory's writers marked
// since the last frame are compared: every other row is as the terminal shows it.
class FramePainter {
public:
    void Start(const TerminalStrings* strings);  // the next frame repaints everything
    void Invalidate() { full_ = true; }
    void Paint(const VideoMemory& v, RowSet changedRows, FrameBuffer& out);
    // Puts the terminal back as the painter found it (whole-screen scroll region, plain
    // colours), for handing it over to curses or to the user.
    void Release(FrameBuffer& out);

private:
    struct Band {
        int Top, Bottom, Shift;  // rows Top+Shift..Bottom move up to Top..Bottom-Shift
    };
    bool FindBand(const VideoMemory& v, RowSet rows, Band& band) const;
    void Scroll(const VideoMemory& v, const Band& band, FrameBuffer& out);
    void PaintRow(const VideoMemory& v, int y, FrameBuffer& out);
    void MoveTo(int y, int x, const VideoMemory& v, FrameBuffer& out);
    void SetAttr(uint8_t attr, FrameBuffer& out);
    bool RowMatches(const VideoMemory& v, int y, int oldRow) const;
    int RowCost(const VideoMemory& v, int y, int oldRow) const;  // cells to send; -1: blank row
    void ShowCursor(const VideoMemory& v, FrameBuffer& out);

    const TerminalStrings* t_ = nullptr;
    std::array<Cell, ScreenColumns * ScreenRows> shadow_{};
    std::array<bool, ScreenRows> known_{};  // the row's shadow is what the terminal shows
    bool full_ = true;
    int curX_ = -1, curY_ = -1;  // 0-based; -1: not known
    int attr_ = -1;              // the terminal's current attribute; -1: not known
    int regionTop_ = -1, regionBottom_ = -1;
    CursorShape shape_ = CursorShape::Unknown;
};
