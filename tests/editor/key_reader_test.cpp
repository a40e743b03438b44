// The key reader: extended keys folded into one-byte codes, the mouse as keys.
#include <gtest/gtest.h>

#include "editor/key_reader.h"
#include "rig/rig.h"

namespace {

struct KeyReader : ::testing::Test {
    Rig rig{1};
    SimMouse& mouse() { return rig.Host.Pointer; }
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

TEST_F(KeyReader, ExtendedKeysGiveTheirCodes) {
    struct Case {
        const char* key;
        uint8_t scan;
        int code;
    };
    for (Case c : {Case{"F1", Scan::F1, 187},
                   {"Alt-D", Scan::AltD, 160},
                   {"Ctrl-Home", Scan::CtrlHome, 247},
                   {"Alt-F1", Scan::AltF1, 232},
                   {"F11", Scan::F11, 139},
                   {"Alt-I", Scan::AltI, 151},
                   {"Ctrl-End", Scan::CtrlEnd, 245},
                   {"PgDn", Scan::PgDn, 209},
                   {"Shift-Tab", Scan::ShiftTab, 143},
                   {"Ctrl-F11 meets Shift-Tab", Scan::CtrlF11, 143},
                   {"Alt-Q", Scan::AltQ, 144},
                   {"Alt-W", Scan::AltW, 145},
                   {"Alt-E", Scan::AltE, 146},
                   {"Alt-F12", Scan::AltF12, 146},
                   {"Alt-8, the last code below 128", Scan::Alt8, 255},
                   {"Up", Scan::Up, 200},
                   {"Del", Scan::Del, 211}}) {
        SCOPED_TRACE(c.key);
        rig.Extended(c.scan);
        KeyEvent key = GetKey();
        EXPECT_EQ(key.Code, c.code);
        EXPECT_FALSE(key.Typed);
    }
}

TEST_F(KeyReader, OrdinaryKeysAreThemselves) {
    rig.Type("a\r\x13\x1b\b\xE9");
    for (int code : {int{'a'}, 13, 19, 27, 8, 0xE9}) {
        KeyEvent key = GetKey();
        EXPECT_EQ(key.Code, code);
        EXPECT_TRUE(key.Typed);
    }
}

// The PC's characters 128-255 share their codes with the mouse and the extended keys: é is the
// mouse's left (130), á is Alt-D (160), ½ (171) no key at all. Typed, they stay characters,
// with a mouse there or not.
TEST_F(KeyReader, ATypedCharacterIsNeverTakenForTheMouseOrAnExtendedKey) {
    for (bool withMouse : {false, true}) {
        SCOPED_TRACE(withMouse ? "with a mouse" : "without a mouse");
        if (withMouse) WithMouse();
        rig.Type("\x82\x80\x85\xA0\xAB");
        for (int code : {130, 128, 133, 160, 171}) {
            KeyEvent key = GetKey();
            EXPECT_EQ(key.Code, code);
            EXPECT_TRUE(key.Typed);
            EXPECT_TRUE(key.TypedPcCharacter());
        }
        if (withMouse) {
            // Whereas the mouse moving left gives 130 that is no character.
            PointerAt(40, 12, 1);
            mouse().At(rig.Now() + Ms(2), MouseReport::Move, 39, 12);
            KeyEvent key = GetKey();
            EXPECT_EQ(key.Code, 130);
            EXPECT_FALSE(key.Typed);
        }
    }
}

TEST_F(KeyReader, ScanCodesWithoutACodeAreDroppedAndTheNextKeyRead) {
    for (int scan : {0, 1, 14, 26, 28, 29, 39, 43, 51, 58, 69, 70, 74, 76, 78, 141, 200, 255}) {
        SCOPED_TRACE(scan);
        rig.Extended(static_cast<uint8_t>(scan));
        rig.Type("x", 30);  // comes later: the reader waits for it
        EXPECT_EQ(GetKey().Code, 'x');
        EXPECT_EQ(ExtendedKeyCode(static_cast<uint8_t>(scan)), -1);
    }
}

TEST_F(KeyReader, MovementIsMeasuredFromWhereThePointerStoodAsTheCallBegan) {
    WithMouse();
    struct Case {
        const char* what;
        int dx, dy;
        int code;  // 0: nothing; the key typed afterwards comes
    };
    for (Case c : {Case{"one row up", 0, -1, 128},
                   {"one row down", 0, 1, 0},
                   {"two rows down", 0, 2, 0},
                   {"three rows down", 0, 3, 129},
                   {"one column left", -1, 0, 130},
                   {"two columns right", 2, 0, 0},
                   {"three columns right", 3, 0, 131},
                   {"down wins over left", -5, 4, 129},
                   {"up wins over right", 5, -1, 128}}) {
        SCOPED_TRACE(c.what);
        InitKeyReader();
        PointerAt(40, 12, 1);
        mouse().At(rig.Now() + Ms(2), MouseReport::Move, 40 + c.dx, 12 + c.dy);
        rig.Type("k", 20);
        EXPECT_EQ(GetKey().Code, c.code ? c.code : 'k');
        if (c.code) {
            EXPECT_EQ(GetKey().Code, 'k');
        }
    }
}

TEST_F(KeyReader, EachCallMeasuresFromTheNewPlace) {
    WithMouse();
    PointerAt(10, 10, 1);
    mouse().At(rig.Now() + Ms(2), MouseReport::Move, 10, 9);   // up: ends the first call
    mouse().At(rig.Now() + Ms(3), MouseReport::Move, 10, 11);  // two down from row 9
    mouse().At(rig.Now() + Ms(4), MouseReport::Move, 10, 12);  // three down from row 9
    EXPECT_EQ(GetKey().Code, 128);
    EXPECT_EQ(GetKey().Code, 129);
}

TEST_F(KeyReader, WheelsAndButtonsGiveTheirCodes) {
    WithMouse();
    struct Case {
        MouseReport::Kind what;
        MouseReport::Button which;
        int code;
    };
    for (Case c : {Case{MouseReport::WheelUp, MouseReport::NoButton, 128},
                   {MouseReport::WheelDown, MouseReport::NoButton, 129},
                   {MouseReport::WheelLeft, MouseReport::NoButton, 130},
                   {MouseReport::WheelRight, MouseReport::NoButton, 131},
                   {MouseReport::Press, MouseReport::Right, 132},
                   {MouseReport::Press, MouseReport::Left, 133},
                   {MouseReport::Press, MouseReport::Middle, 0}}) {
        SCOPED_TRACE(c.code);
        mouse().At(rig.Now() + Ms(1), c.what, 30, 5, c.which);
        rig.Type("k", 400);
        EXPECT_EQ(GetKey().Code, c.code ? c.code : 'k');
        if (c.code) {
            EXPECT_EQ(GetKey().Code, 'k');
        }
    }
}

TEST_F(KeyReader, AClickCountsOnceAndPressesWithinItsTimeWithIt) {
    WithMouse();
    int64_t start = rig.Now();
    mouse().ClickAt(start + Ms(10), MouseReport::Left, 20, 20);
    mouse().ClickAt(start + Ms(150), MouseReport::Left, 20, 20);  // a double click
    rig.Type("k", 600);
    EXPECT_EQ(GetKey().Code, 133);
    EXPECT_EQ(rig.Now(), start + Ms(210));  // the 200 ms of the click
    EXPECT_EQ(GetKey().Code, 'k');
}

TEST_F(KeyReader, TheTerminalReportsTheMouseOnlyWhileTheReaderWaits) {
    WithMouse();
    rig.Type("a", 100);
    rig.Type("b", 300);
    EXPECT_EQ(GetKey().Code, 'a');
    EXPECT_FALSE(mouse().Reporting);
    // Movement while no call waits is not reported: the next call sees nothing of it.
    mouse().At(rig.Now() + Ms(50), MouseReport::Move, 5, 5);
    mouse().At(rig.Now() + Ms(60), MouseReport::WheelUp, 5, 5);
    rig.RunFor(100);
    EXPECT_EQ(GetKey().Code, 'b');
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
    for (char c : std::string_view("abc")) EXPECT_EQ(GetKey().Code, c);
    EXPECT_TRUE(mouse().Switches.empty());
}

TEST_F(KeyReader, WithoutAMouseNoMouseCodeComes) {
    mouse().At(rig.Now() + Ms(1), MouseReport::Press, 30, 5, MouseReport::Left);
    mouse().At(rig.Now() + Ms(2), MouseReport::WheelUp, 30, 5);
    rig.Type("k", 50);
    EXPECT_FALSE(MousePresent);
    EXPECT_EQ(GetKey().Code, 'k');
    EXPECT_TRUE(mouse().Switches.empty());
}

TEST_F(KeyReader, AMouseGivesASlackOfOneColumn) {
    EXPECT_FALSE(MousePresent);
    WithMouse();
    EXPECT_TRUE(MousePresent);
    EXPECT_EQ(MouseSlack, 1);
}
