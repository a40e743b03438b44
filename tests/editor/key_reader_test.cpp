// The key reader: characters, extended keys and the mouse's steps, each a kind of its own.
#include <gtest/gtest.h>

#include "editor/key_reader.h"
#include "rig/rig.h"

namespace {

constexpr Key K = Key::Typed('k');  // the key a test types after the mouse

// Keys and mouse reports are set down in advance at times on the rig's simulated clock, and GetKey
// meets them as it waits. A test that does not call WithMouse runs without a mouse.
struct KeyReader : ::testing::Test {
    Rig rig{1};
    SimMouse& mouse() { return rig.Host.Pointer; }
    // The mouse has to be available before InitKeyReader runs, since that call is what finds it.
    void WithMouse() {
        mouse().Available = true;
        InitKeyReader();
    }
    // The pointer's first report only tells where it stands.
    void PointerAt(int column, int row, int64_t atMs) {
        mouse().At(rig.Now() + Ms(atMs), MouseReport::Move, column, row);
    }
};

}  // namespace

TEST_F(KeyReader, ExtendedKeysAreKeysOfTheirOwn) {
    for (Scan::Code scan :
         {Scan::F1, Scan::AltD, Scan::CtrlHome, Scan::AltF1, Scan::F11, Scan::AltI, Scan::CtrlEnd,
          Scan::PgDn, Scan::ShiftTab, Scan::CtrlF11, Scan::AltQ, Scan::AltW, Scan::AltE,
          Scan::AltF12, Scan::Alt8, Scan::Up, Scan::Del}) {
        SCOPED_TRACE(int{scan});
        rig.Extended(scan);
        Key key = GetKey();
        EXPECT_EQ(key, Key::Extended(scan));
        EXPECT_TRUE(key.IsExtended());
    }
    // Keys whose one-byte codes once met are apart.
    EXPECT_NE(Key::Extended(Scan::CtrlF11), KeyCode::ShiftTab);
    EXPECT_NE(Key::Extended(Scan::AltF12), Key::Extended(Scan::AltE));
}

TEST_F(KeyReader, OrdinaryKeysAreThemselves) {
    rig.Type("a\r\x13\x1b\b\xE9");
    for (int code : {int{'a'}, 13, 19, 27, 8, 0xE9}) {
        Key key = GetKey();
        EXPECT_EQ(key, Key::Typed(static_cast<uint8_t>(code)));
        EXPECT_TRUE(key.IsChar());
        EXPECT_FALSE(key.Pasted);
    }
}

// The PC's characters 128-255 were once codes of the mouse and the extended keys too: é the
// mouse's left, á Alt-D. Typed, they are characters, with a mouse there or not.
TEST_F(KeyReader, ATypedCharacterIsNeverTakenForTheMouseOrAnExtendedKey) {
    for (bool withMouse : {false, true}) {
        SCOPED_TRACE(withMouse ? "with a mouse" : "without a mouse");
        if (withMouse) WithMouse();
        rig.Type("\x82\x80\x85\xA0\xAB");
        for (int code : {130, 128, 133, 160, 171}) {
            Key key = GetKey();
            EXPECT_EQ(key, Key::Typed(static_cast<uint8_t>(code)));
            EXPECT_TRUE(key.IsText());
            for (Key other :
                 {KeyCode::MouseLeft, KeyCode::MouseUp, KeyCode::LeftButton, KeyCode::AltD})
                EXPECT_NE(key, other);
        }
        if (withMouse) {
            // Whereas the mouse moving left is no character.
            PointerAt(40, 12, 1);
            mouse().At(rig.Now() + Ms(2), MouseReport::Move, 39, 12);
            Key key = GetKey();
            EXPECT_EQ(key, KeyCode::MouseLeft);
            EXPECT_FALSE(key.IsChar());
        }
    }
}

// A pasted Escape is the character 1Bh, text like any other; a pasted line end is Enter.
TEST_F(KeyReader, APastedCharacterIsTextAndNeverAKey) {
    rig.Host.Keys.PasteAt(rig.Now(), std::string_view("a\x1b\r\b\0", 5));
    Key a = GetKey(), escape = GetKey(), enter = GetKey(), backspace = GetKey(), nul = GetKey();
    EXPECT_EQ(a, Key::Typed('a'));
    EXPECT_TRUE(escape.IsText());
    EXPECT_EQ(escape.Char, 0x1B);
    EXPECT_NE(escape, KeyCode::Esc);
    EXPECT_FALSE(enter.IsText());
    EXPECT_EQ(enter, KeyCode::Enter);
    EXPECT_TRUE(backspace.IsText());
    EXPECT_NE(backspace, KeyCode::BackSpace);
    EXPECT_TRUE(nul.IsChar());
    EXPECT_FALSE(nul.IsText()) << "a NUL is no text for a field or a file";
}

// The PC's reader knew no key for these: the reader passes them by.
TEST_F(KeyReader, ScanCodesTheReaderDoesNotKnowAreDroppedAndTheNextKeyRead) {
    for (int scan : {0, 1, 14, 26, 28, 29, 39, 43, 51, 58, 69, 70, 74, 76, 78, 141, 200, 255}) {
        SCOPED_TRACE(scan);
        rig.Extended(static_cast<uint8_t>(scan));
        rig.Type("x", 30);  // comes later: the reader waits for it
        EXPECT_EQ(GetKey(), Key::Typed('x'));
    }
}

TEST_F(KeyReader, MovementIsMeasuredFromWhereThePointerStoodAsTheCallBegan) {
    WithMouse();
    struct Case {
        const char* what;
        int dx, dy;
        Key key;  // K: nothing; the key typed afterwards comes
    };
    for (Case c : {Case{"one row up", 0, -1, KeyCode::MouseUp},
                   {"one row down", 0, 1, K},
                   {"two rows down", 0, 2, K},
                   {"three rows down", 0, 3, KeyCode::MouseDown},
                   {"one column left", -1, 0, KeyCode::MouseLeft},
                   {"two columns right", 2, 0, K},
                   {"three columns right", 3, 0, KeyCode::MouseRight},
                   {"down wins over left", -5, 4, KeyCode::MouseDown},
                   {"up wins over right", 5, -1, KeyCode::MouseUp}}) {
        SCOPED_TRACE(c.what);
        InitKeyReader();
        PointerAt(40, 12, 1);
        mouse().At(rig.Now() + Ms(2), MouseReport::Move, 40 + c.dx, 12 + c.dy);
        rig.Type("k", 20);
        EXPECT_EQ(GetKey(), c.key);
        if (c.key != K) {
            EXPECT_EQ(GetKey(), K);
        }
    }
}

TEST_F(KeyReader, EachCallMeasuresFromTheNewPlace) {
    WithMouse();
    PointerAt(10, 10, 1);
    mouse().At(rig.Now() + Ms(2), MouseReport::Move, 10, 9);   // up: ends the first call
    mouse().At(rig.Now() + Ms(3), MouseReport::Move, 10, 11);  // two down from row 9
    mouse().At(rig.Now() + Ms(4), MouseReport::Move, 10, 12);  // three down from row 9
    EXPECT_EQ(GetKey(), KeyCode::MouseUp);
    EXPECT_EQ(GetKey(), KeyCode::MouseDown);
}

TEST_F(KeyReader, WheelsAndButtonsGiveTheirSteps) {
    WithMouse();
    struct Case {
        MouseReport::Kind what;
        MouseReport::Button which;
        Key key;  // K: nothing
    };
    for (Case c : {Case{MouseReport::WheelUp, MouseReport::NoButton, KeyCode::MouseUp},
                   {MouseReport::WheelDown, MouseReport::NoButton, KeyCode::MouseDown},
                   {MouseReport::WheelLeft, MouseReport::NoButton, KeyCode::MouseLeft},
                   {MouseReport::WheelRight, MouseReport::NoButton, KeyCode::MouseRight},
                   {MouseReport::Press, MouseReport::Right, KeyCode::RightButton},
                   {MouseReport::Press, MouseReport::Left, KeyCode::LeftButton},
                   {MouseReport::Press, MouseReport::Middle, K}}) {
        SCOPED_TRACE(::testing::PrintToString(c.key));
        mouse().At(rig.Now() + Ms(1), c.what, 30, 5, c.which);
        rig.Type("k", 400);
        EXPECT_EQ(GetKey(), c.key);
        if (c.key != K) {
            EXPECT_EQ(GetKey(), K);
        }
    }
}

TEST_F(KeyReader, AClickCountsOnceAndPressesWithinItsTimeWithIt) {
    WithMouse();
    int64_t start = rig.Now();
    mouse().ClickAt(start + Ms(10), MouseReport::Left, 20, 20);
    mouse().ClickAt(start + Ms(150), MouseReport::Left, 20, 20);  // a double click
    rig.Type("k", 600);
    EXPECT_EQ(GetKey(), KeyCode::LeftButton);
    EXPECT_EQ(rig.Now(), start + Ms(210));  // the 200 ms of the click
    EXPECT_EQ(GetKey(), K);
}

TEST_F(KeyReader, TheTerminalReportsTheMouseOnlyWhileTheReaderWaits) {
    WithMouse();
    rig.Type("a", 100);
    rig.Type("b", 300);
    EXPECT_EQ(GetKey(), Key::Typed('a'));
    EXPECT_FALSE(mouse().Reporting);
    // Movement while no call waits is not reported: the next call sees nothing of it.
    mouse().At(rig.Now() + Ms(50), MouseReport::Move, 5, 5);
    mouse().At(rig.Now() + Ms(60), MouseReport::WheelUp, 5, 5);
    rig.RunFor(100);
    EXPECT_EQ(GetKey(), Key::Typed('b'));
    ASSERT_EQ(mouse().Switches.size(), 4u);
    EXPECT_EQ(mouse().Switches[0].Micros, 0);
    EXPECT_TRUE(mouse().Switches[0].On);
    EXPECT_EQ(mouse().Switches[1].Micros, Ms(100));
    EXPECT_FALSE(mouse().Switches[1].On);
    EXPECT_EQ(mouse().Switches[2].Micros, Ms(200));
    EXPECT_EQ(mouse().Switches[3].Micros, Ms(300));
}

TEST_F(KeyReader, KeysTypedAheadAreTakenWithoutAskingForTheMouse) {
    WithMouse();
    rig.Type("abc");
    for (char c : std::string_view("abc")) EXPECT_EQ(GetKey(), Key::Typed(static_cast<uint8_t>(c)));
    EXPECT_TRUE(mouse().Switches.empty());
}

TEST_F(KeyReader, WithoutAMouseNoStepComes) {
    mouse().At(rig.Now() + Ms(1), MouseReport::Press, 30, 5, MouseReport::Left);
    mouse().At(rig.Now() + Ms(2), MouseReport::WheelUp, 30, 5);
    rig.Type("k", 50);
    EXPECT_FALSE(MousePresent);
    EXPECT_EQ(GetKey(), K);
    EXPECT_TRUE(mouse().Switches.empty());
}

TEST_F(KeyReader, AMouseGivesASlackOfOneColumn) {
    // This must hold even when an earlier test has had a mouse: each test has to begin without
    // one.
    EXPECT_FALSE(MousePresent);
    WithMouse();
    EXPECT_TRUE(MousePresent);
    EXPECT_EQ(MouseSlack, 1);
}
