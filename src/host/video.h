// src/host/video.h — the program's video memory: 80 x 25 cells and the cursor
#pragma once

#include <array>
#include <cstdint>

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;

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

    Cell& At(int x, int y) { return Cells[(y - 1) * ScreenColumns + (x - 1)]; }
    const Cell& At(int x, int y) const { return Cells[(y - 1) * ScreenColumns + (x - 1)]; }
};

VideoMemory& Video();
