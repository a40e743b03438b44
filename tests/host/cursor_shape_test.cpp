// The cursor a terminal shows for the video memory's cursor: hidden off the screen or with its
// lines the wrong way round, a block from three lines up, an underline below that.
#include "host/cursor_shape.h"

#include <gtest/gtest.h>

namespace {

TEST(CursorShapeOf, FollowsThePcsPositionAndScanLines) {
    struct Case {
        const char* what;
        int x, y, top, bottom;
        CursorShape shape;
    };
    for (Case c : {Case{"the line entry's overwrite cursor", 10, 5, 6, 7, CursorShape::Underline},
                   {"the line entry's insert cursor", 10, 5, 4, 7, CursorShape::Block},
                   {"a monochrome overwrite cursor", 10, 5, 12, 13, CursorShape::Underline},
                   {"a monochrome insert cursor", 10, 5, 8, 13, CursorShape::Block},
                   {"one scan line", 1, 1, 7, 7, CursorShape::Underline},
                   {"three scan lines", 80, 25, 5, 7, CursorShape::Block},
                   {"start line below the end line", 10, 5, 8, 7, CursorShape::Hidden},
                   {"start line past the cell", 10, 5, 32, 40, CursorShape::Hidden},
                   {"left of the screen", 0, 5, 6, 7, CursorShape::Hidden},
                   {"right of the screen", 81, 5, 6, 7, CursorShape::Hidden},
                   {"above the screen", 10, 0, 6, 7, CursorShape::Hidden},
                   {"below the screen", 10, 26, 6, 7, CursorShape::Hidden}}) {
        SCOPED_TRACE(c.what);
        VideoMemory v;
        v.CursorX = c.x;
        v.CursorY = c.y;
        v.CursorTop = c.top;
        v.CursorBottom = c.bottom;
        EXPECT_EQ(CursorShapeOf(v), c.shape);
    }
}

}  // namespace
