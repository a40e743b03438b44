// src/screen/window_kit.h — framed windows, saved screens, direct writes, scrolling, cursor
#pragma once

#include <cstdint>
#include <string_view>

// Kit writes go straight to the cells: they move no cursor and leave the console's colours
// alone. Positions are 1-based; colours the 16 text-mode numbers. A failing operation (an
// eleventh window, an empty slot) is skipped without a report.

constexpr int FrameSingle = 1;
constexpr int FrameDouble = 2;

void InitWindowKit();  // empty window stack and slots

void SetCursor(int x, int y);
void GetCursor(int& x, int& y, int& top, int& bottom);
void GetCursor(int& x, int& y);
void SetCursorShape(int top, int bottom);

uint8_t ComposeAttr(int fore, int back);

void OpenWindow(int x1, int y1, int x2, int y2, int fore, int back, int style);
void CloseWindow();
int OpenWindowCount();
// The last column inside the newest window's frame; 0 when no window is open.
int InnerRightEdge();

void SaveScreen(int slot);  // slots 1-10: the whole screen and the cursor
void RestoreScreen(int slot);
void DisposeScreen(int slot);

// dir 0: rows y1+1..y2 move up one row, row y2 is blanked; dir 1: rows y1..y2-1 move down,
// row y1 is blanked. The blanked row keeps its colours.
void ScrollArea(int dir, int x1, int y1, int x2, int y2);
void ClearArea(int x1, int y1, int x2, int y2, int fore, int back);
void DrawFrame(int x1, int y1, int x2, int y2, int fore, int back, int style);
void DrawHLine(int x1, int x2, int y, int fore, int back, int style);
void WriteAt(int x, int y, int fore, int back, std::string_view text);
void WriteAttrAt(int x, int y, uint8_t attr, std::string_view text);
