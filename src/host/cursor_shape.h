// src/host/cursor_shape.h — the cursor a terminal shows for the video memory's cursor
#pragma once

#include <cstdint>

#include "host/video.h"

enum class CursorShape : uint8_t { Unknown, Hidden, Underline, Block };

// The PC hid the cursor when it stood off the screen or its start line lay below its end (or
// past the 32 lines of a character cell); a cursor of three lines or more shows as a block.
constexpr CursorShape CursorShapeOf(const VideoMemory& v) {
    bool visible = v.CursorX >= 1 && v.CursorX <= ScreenColumns && v.CursorY >= 1 &&
                   v.CursorY <= ScreenRows && v.CursorTop <= v.CursorBottom && v.CursorTop < 32;
    if (!visible) return CursorShape::Hidden;
    return v.CursorBottom - v.CursorTop >= 2 ? CursorShape::Block : CursorShape::Underline;
}
