// src/host/video.h — the program's video memory: 80 x 25 cells and the cursor
#pragma once

#include <array>
#include <cstdint>
#include <utility>

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;

// A set of screen rows, bit y - 1 for row y.
using RowSet = uint32_t;
constexpr RowSet AllRows = (RowSet{1} << ScreenRows) - 1;

struct Cell {
    uint8_t Char = ' ';   // CP437 code
    uint8_t Attr = 0x07;  // back * 16 + fore
    bool operator==(const Cell&) const = default;
};

struct VideoMemory {
    std::array<Cell, ScreenColumns * ScreenRows> Cells{};
    int CursorX = 1, CursorY = 1;         // 1-based column and row
    int CursorTop = 6, CursorBottom = 7;  // scan lines of the cursor shape
    uint8_t TextAttr = 0x07;              // the console's current colours
    uint32_t Generation = 0;              // bumped on every change, for the renderer
    // The rows whose cells a writer may have changed since the renderer last took them: a
    // frame compares these rows only, so that its work follows what changed, not the screen.
    // Every write to Cells marks its rows.
    RowSet ChangedRows = AllRows;

    Cell& At(int x, int y) { return Cells[(y - 1) * ScreenColumns + (x - 1)]; }
    const Cell& At(int x, int y) const { return Cells[(y - 1) * ScreenColumns + (x - 1)]; }
    void MarkRow(int y) { ChangedRows |= RowSet{1} << (y - 1); }
    void MarkRows(int y1, int y2) {  // rows y1 to y2, on the screen
        ChangedRows |= (AllRows >> (ScreenRows - (y2 - y1 + 1))) << (y1 - 1);
    }
    RowSet TakeChangedRows() { return std::exchange(ChangedRows, 0); }
};

VideoMemory& Video();
