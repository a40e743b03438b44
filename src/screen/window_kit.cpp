// src/screen/window_kit.cpp — framed windows, saved screens, direct writes, scrolling, cursor
#include "screen/window_kit.h"

#include <algorithm>
#include <array>

#include "host/video.h"

namespace {

// Draws windows straight into video memory and puts back what they covered. Windows form a stack:
// OpenWindow saves the cells beneath and the cursor before it draws, and CloseWindow undoes the
// newest one, so windows must close in reverse order of opening. Whole-screen saves live apart, in
// numbered slots that can be restored in any order. Rectangles are 1-based with both corners
// included, and what falls off the screen is not drawn. Changes bump the Generation of the video
// memory for the renderer.
constexpr int MaxWindows = 10;
constexpr int ScreenSlots = 10;

struct CursorState {
    int X = 1, Y = 1, Top = 6, Bottom = 7;
};

// A window keeps only the cells it covers, so that closing it leaves alone what was written
// around it meanwhile.
struct SavedWindow {
    // The clipped bounds, with X2 below X1 when nothing was on the screen. Cells holds the covered
    // area packed row by row from index 0, not at its screen positions.
    int X1 = 1, Y1 = 1, X2 = 1, Y2 = 1;
    CursorState Cursor;
    std::array<Cell, ScreenColumns * ScreenRows> Cells{};
};

struct SavedScreen {
    bool Used = false;
    CursorState Cursor;
    std::array<Cell, ScreenColumns * ScreenRows> Cells{};
};

std::array<SavedWindow, MaxWindows> windows;
int windowCount = 0;
std::array<SavedScreen, ScreenSlots + 1> slots;  // slots 1 to 10

CursorState CurrentCursor() {
    const VideoMemory& v = Video();
    return {v.CursorX, v.CursorY, v.CursorTop, v.CursorBottom};
}

// The bump here also announces the cells that CloseWindow and RestoreScreen copy back just before
// they call this.
void PutCursor(const CursorState& c) {
    VideoMemory& v = Video();
    v.CursorX = c.X;
    v.CursorY = c.Y;
    v.CursorTop = c.Top;
    v.CursorBottom = c.Bottom;
    ++v.Generation;
}

// Clips a rectangle to the screen; false when nothing of it is on the screen.
bool Clip(int& x1, int& y1, int& x2, int& y2) {
    // Columns 70 to 90 become 70 to 80. A rectangle given with its corners swapped also ends as
    // false.
    x1 = std::max(x1, 1);
    y1 = std::max(y1, 1);
    x2 = std::min(x2, ScreenColumns);
    y2 = std::min(y2, ScreenRows);
    return x1 <= x2 && y1 <= y2;
}

bool OnScreen(int x, int y) {
    return x >= 1 && x <= ScreenColumns && y >= 1 && y <= ScreenRows;
}

void Put(int x, int y, uint8_t ch, uint8_t attr) {
    if (!OnScreen(x, y)) return;
    Video().At(x, y) = {ch, attr};
    Video().MarkRow(y);
}

struct FrameChars {
    uint8_t TopLeft, TopRight, BottomLeft, BottomRight, Horizontal, Vertical;
};
constexpr FrameChars SingleFrame{218, 191, 192, 217, 196, 179};
constexpr FrameChars DoubleFrame{201, 187, 200, 188, 205, 186};

}  // namespace

// Forgets open windows and saved screens without putting anything back on the screen.
void InitWindowKit() {
    windowCount = 0;
    for (auto& s : slots) s.Used = false;
}

void SetCursor(int x, int y) {
    VideoMemory& v = Video();
    // A position off the screen is kept: it hides the cursor, as it did on the PC.
    if (v.CursorX == x && v.CursorY == y) return;
    v.CursorX = x;
    v.CursorY = y;
    ++v.Generation;
}

void GetCursor(int& x, int& y, int& top, int& bottom) {
    const VideoMemory& v = Video();
    x = v.CursorX;
    y = v.CursorY;
    top = v.CursorTop;
    bottom = v.CursorBottom;
}

void GetCursor(int& x, int& y) {
    x = Video().CursorX;
    y = Video().CursorY;
}

void SetCursorShape(int top, int bottom) {
    VideoMemory& v = Video();
    v.CursorTop = top;
    v.CursorBottom = bottom;
    ++v.Generation;
}

uint8_t ComposeAttr(int fore, int back) {
    // Fore 15 on back 1 gives 1 * 16 + 15 = 31. Back keeps four bits here, so 8 to 15 set the top
    // bit of the attribute.
    return static_cast<uint8_t>((back & 15) * 16 + (fore & 15));
}

void OpenWindow(int x1, int y1, int x2, int y2, int fore, int back, int style) {
    // With ten windows open, a further one is neither saved nor drawn.
    if (windowCount >= MaxWindows) return;
    SavedWindow& w = windows[windowCount];
    int cx1 = x1, cy1 = y1, cx2 = x2, cy2 = y2;
    if (!Clip(cx1, cy1, cx2, cy2)) {
        // The empty column range makes the copy loops here and in CloseWindow do nothing, while
        // the close still puts the cursor back.
        cx2 = cx1 - 1;  // nothing covered, but the window still stacks
        cy2 = cy1;
    }
    w.X1 = cx1;
    w.Y1 = cy1;
    w.X2 = cx2;
    w.Y2 = cy2;
    w.Cursor = CurrentCursor();
    int i = 0;
    for (int y = cy1; y <= cy2; ++y)
        for (int x = cx1; x <= cx2; ++x) w.Cells[static_cast<size_t>(i++)] = Video().At(x, y);
    ++windowCount;
    // Drawing must follow the save, or the frame itself would be saved. It gets the unclipped
    // corners, so an edge off the screen is left out instead of being drawn along the border.
    DrawFrame(x1, y1, x2, y2, fore, back, style);
}

void CloseWindow() {
    if (windowCount == 0) return;
    const SavedWindow& w = windows[--windowCount];
    int i = 0;
    for (int y = w.Y1; y <= w.Y2; ++y)
        for (int x = w.X1; x <= w.X2; ++x) Video().At(x, y) = w.Cells[static_cast<size_t>(i++)];
    if (w.X1 <= w.X2) Video().MarkRows(w.Y1, w.Y2);
    PutCursor(w.Cursor);
}

int OpenWindowCount() {
    return windowCount;
}

int InnerRightEdge() {
    if (windowCount == 0) return 0;
    const SavedWindow& w = windows[windowCount - 1];
    return std::max(w.X1, w.X2 - 1);
}

void SaveScreen(int slot) {
    if (slot < 1 || slot > ScreenSlots) return;
    SavedScreen& s = slots[static_cast<size_t>(slot)];
    s.Cells = Video().Cells;
    s.Cursor = CurrentCursor();
    s.Used = true;
}

void RestoreScreen(int slot) {
    if (slot < 1 || slot > ScreenSlots || !slots[static_cast<size_t>(slot)].Used) return;
    const SavedScreen& s = slots[static_cast<size_t>(slot)];
    Video().Cells = s.Cells;
    Video().ChangedRows = AllRows;
    PutCursor(s.Cursor);
}

void DisposeScreen(int slot) {
    if (slot < 1 || slot > ScreenSlots) return;
    slots[static_cast<size_t>(slot)].Used = false;
}

void ScrollArea(int dir, int x1, int y1, int x2, int y2) {
    if (!Clip(x1, y1, x2, y2)) return;
    VideoMemory& v = Video();
    if (dir == 0 && x1 == 1 && x2 == ScreenColumns) {
        // Whole rows (the windows scroll on almost every received line): one move.
        auto row = [&v](int y) { return v.Cells.begin() + (y - 1) * ScreenColumns; };
        std::copy(row(y1 + 1), row(y2) + ScreenColumns, row(y1));
        for (int x = x1; x <= x2; ++x) v.At(x, y2).Char = ' ';
    } else if (dir == 0) {
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x <= x2; ++x) v.At(x, y) = v.At(x, y + 1);
        for (int x = x1; x <= x2; ++x) v.At(x, y2).Char = ' ';
    } else {
        for (int y = y2; y > y1; --y)
            for (int x = x1; x <= x2; ++x) v.At(x, y) = v.At(x, y - 1);
        for (int x = x1; x <= x2; ++x) v.At(x, y1).Char = ' ';
    }
    v.MarkRows(y1, y2);
    ++v.Generation;
}

void ClearArea(int x1, int y1, int x2, int y2, int fore, int back) {
    if (!Clip(x1, y1, x2, y2)) return;
    uint8_t attr = ComposeAttr(fore, back);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) Video().At(x, y) = {' ', attr};
    Video().MarkRows(y1, y2);
    ++Video().Generation;
}

void DrawFrame(int x1, int y1, int x2, int y2, int fore, int back, int style) {
    const FrameChars& f = style == FrameDouble ? DoubleFrame : SingleFrame;
    uint8_t attr = ComposeAttr(fore, back);
    for (int x = x1 + 1; x < x2; ++x) {
        Put(x, y1, f.Horizontal, attr);
        Put(x, y2, f.Horizontal, attr);
    }
    for (int y = y1 + 1; y < y2; ++y) {
        Put(x1, y, f.Vertical, attr);
        Put(x2, y, f.Vertical, attr);
    }
    Put(x1, y1, f.TopLeft, attr);
    Put(x2, y1, f.TopRight, attr);
    Put(x1, y2, f.BottomLeft, attr);
    Put(x2, y2, f.BottomRight, attr);
    // A frame two cells wide or high has no inside: columns 10 and 11 ask for 11 to 10, which Clip
    // rejects.
    ClearArea(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fore, back);
    ++Video().Generation;
}

void DrawHLine(int x1, int x2, int y, int fore, int back, int style) {
    uint8_t ch = style == FrameDouble ? DoubleFrame.Horizontal : SingleFrame.Horizontal;
    uint8_t attr = ComposeAttr(fore, back);
    for (int x = x1; x <= x2; ++x) Put(x, y, ch, attr);
    ++Video().Generation;
}

void WriteAt(int x, int y, int fore, int back, std::string_view text) {
    WriteAttrAt(x, y, ComposeAttr(fore, back), text);
}

// The clock is written on every pass of the main loop: a write that changes no cell leaves the
// picture as painted, so the renderer has nothing to do.
void WriteAttrAt(int x, int y, uint8_t attr, std::string_view text) {
    if (y < 1 || y > ScreenRows || x > ScreenColumns) return;
    VideoMemory& v = Video();
    int length = static_cast<int>(std::min<size_t>(text.size(), ScreenColumns));
    int first = std::max(x, 1);
    int end = std::min(x + length, ScreenColumns + 1);
    Cell* row = &v.At(1, y);
    bool changed = false;
    for (int column = first; column < end; ++column) {
        Cell cell{static_cast<uint8_t>(text[static_cast<size_t>(column - x)]), attr};
        Cell& at = row[column - 1];
        if (at == cell) continue;
        at = cell;
        changed = true;
    }
    if (!changed) return;
    v.MarkRow(y);
    ++v.Generation;
}
