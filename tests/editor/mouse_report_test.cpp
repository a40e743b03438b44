// The terminal's mouse reports: decoded apart from the keys, and read as the mouse's steps.
#include <gtest/gtest.h>

#include <string_view>

#include "editor/key_reader.h"
#include "host/terminal/key_decoder.h"
#include "rig/rig.h"

namespace {

// The report a terminal's bytes make, sent in one burst; false when they make none.
bool Decode(std::string_view bytes, MouseReport& r, bool& keys) {
    // Feeds the bytes at time 0 and then lets the escape timeout pass, so that a sequence left
    // unfinished is settled before keys and reports are looked for.
    KeyDecoder d;
    for (char c : bytes) d.Feed(static_cast<uint8_t>(c), 0);
    d.Expire(KeyDecoder::EscapeTimeoutMicros);
    // Set before the first return, because the broken reports are checked for keys although they
    // give no report.
    keys = d.HasKey();
    if (!d.HasMouse()) return false;
    r = d.TakeMouse();
    // True means exactly one report: a second one still waiting counts as a failure.
    return !d.HasMouse();
}

}  // namespace

TEST(MouseReports, TerminalReportsBecomeSteps) {
    struct Case {
        const char* what;
        const char* bytes;
        Key key;  // K: no step; the next key comes
    };
    constexpr Key K = Key::Typed('k');
    // The pointer stands at column 10, row 5. Row 4 is already a step up, while row 6 is not yet a
    // step down and row 8 is.
    for (Case c : {Case{"left press", "\x1b[<0;10;5M", KeyCode::LeftButton},
                   {"right press", "\x1b[<2;10;5M", KeyCode::RightButton},
                   {"left press with Ctrl", "\x1b[<16;10;5M", KeyCode::LeftButton},
                   {"middle press", "\x1b[<1;10;5M", K},
                   {"release", "\x1b[<0;10;5m", K},
                   {"wheel up", "\x1b[<64;10;5M", KeyCode::MouseUp},
                   {"wheel down", "\x1b[<65;10;5M", KeyCode::MouseDown},
                   {"wheel left", "\x1b[<66;10;5M", KeyCode::MouseLeft},
                   {"wheel right", "\x1b[<67;10;5M", KeyCode::MouseRight},
                   {"one row up", "\x1b[<35;10;4M", KeyCode::MouseUp},
                   {"three rows down dragging", "\x1b[<32;10;8M", KeyCode::MouseDown},
                   {"three columns right", "\x1b[<35;13;5M", KeyCode::MouseRight},
                   {"one column left", "\x1b[<35;9;5M", KeyCode::MouseLeft},
                   {"one row down", "\x1b[<35;10;6M", K}}) {
        SCOPED_TRACE(c.what);
        MouseReport r;
        bool keys = true;
        ASSERT_TRUE(Decode(c.bytes, r, keys));
        EXPECT_FALSE(keys) << "a mouse report is no key";

        // A new rig for each case, so no pointer position is carried over from the last one.
        Rig rig{1};
        rig.Host.Pointer.Available = true;
        InitKeyReader();
        rig.Host.Pointer.At(Ms(1), MouseReport::Move, 10, 5);  // where the pointer stands
        rig.Host.Pointer.At(Ms(2), r.What, r.Column, r.Row, r.Which);
        // The k comes long after the report. GetKey returns it when the report made no step,
        // instead of waiting on.
        rig.Type("k", 500);
        EXPECT_EQ(GetKey(), c.key);
    }
}

TEST(MouseReports, BrokenReportsGiveNeitherKeysNorReports) {
    // In turn: the row is missing, the column is 0 though cells count from 1, there is a number
    // too many, and the final letter is wrong.
    for (const char* bytes : {"\x1b[<0;10M", "\x1b[<0;0;5M", "\x1b[<0;10;5;7M", "\x1b[<0;10;5X"}) {
        SCOPED_TRACE(Visible(bytes));
        MouseReport r;
        bool keys = true;
        EXPECT_FALSE(Decode(bytes, r, keys));
        EXPECT_FALSE(keys);
    }
}

TEST(MouseReports, TheCellComesWithTheReport) {
    MouseReport r;
    bool keys = false;
    // The small m at the end makes it a release, and the 2 still names the button. Column 123 lies
    // beyond 80 columns and comes through unchanged.
    ASSERT_TRUE(Decode("\x1b[<2;123;45m", r, keys));
    EXPECT_EQ(r.What, MouseReport::Release);
    EXPECT_EQ(r.Which, MouseReport::Right);
    EXPECT_EQ(r.Column, 123);
    EXPECT_EQ(r.Row, 45);
}
