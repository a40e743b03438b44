// src/screen/window.h — a rectangle of the screen, and the window kit's operations on one
#pragma once

#include "screen/window_kit.h"

// Rows and columns are 1-based and inclusive; a field is a window of one row.
struct Window {
    int top, bottom, left, right;
    constexpr int width() const { return right - left + 1; }
};

// The inside of a framed window.
constexpr Window Inside(const Window& frame) {
    return {frame.top + 1, frame.bottom - 1, frame.left + 1, frame.right - 1};
}

inline void SetCursor(const Window& at) {  // to its top left corner
    SetCursor(at.left, at.top);
}
inline void OpenWindow(const Window& w, int fore, int back, int style) {
    OpenWindow(w.left, w.top, w.right, w.bottom, fore, back, style);
}
inline void ScrollArea(int dir, const Window& w) {
    ScrollArea(dir, w.left, w.top, w.right, w.bottom);
}
inline void ClearArea(const Window& w, int fore, int back) {
    ClearArea(w.left, w.top, w.right, w.bottom, fore, back);
}
inline void DrawFrame(const Window& w, int fore, int back, int style) {
    DrawFrame(w.left, w.top, w.right, w.bottom, fore, back, style);
}
