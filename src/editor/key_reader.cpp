// src/editor/key_reader.cpp — keys and mouse events as one-byte key codes
#include "editor/key_reader.h"

#include "host/host.h"
#include "host/idle.h"

bool MousePresent = false;
int16_t MouseSlack = 0;

namespace {

// A button gives its code once per press: the presses that come within this time of it are
// taken as part of the same click.
constexpr int ClickMs = 200;

// Movement is measured against the cell the pointer stood on when the call began. On the PC
// the pointer was put at column 39, row 12 (counted from 0) and compared with 40 and 13, so
// that one cell up or left is enough while down and right need three.
constexpr int HomeColumn = 39, HomeRow = 12;
constexpr int ReferenceColumn = 40, ReferenceRow = 13;

// Where the terminal last said the pointer stood; unknown until its first report.
bool pointerKnown = false;
int pointerColumn = 0, pointerRow = 0;

struct Reference {
    bool Known;
    int Column, Row;
};

int MovementCode(const Reference& from, const MouseReport& r) {
    if (!from.Known) return 0;
    int column = HomeColumn + (r.Column - from.Column);
    int row = HomeRow + (r.Row - from.Row);
    if (row - ReferenceRow > 1) return KeyCode::MouseDown;
    if (ReferenceRow - row > 1) return KeyCode::MouseUp;
    if (column - ReferenceColumn > MouseSlack) return KeyCode::MouseRight;
    if (ReferenceColumn - column > MouseSlack) return KeyCode::MouseLeft;
    return 0;
}

// The code of one report, 0 when it gives none.
int MouseCode(Reference& from, const MouseReport& r) {
    int code = 0;
    switch (r.What) {
        case MouseReport::WheelUp:
            code = KeyCode::MouseUp;
            break;
        case MouseReport::WheelDown:
            code = KeyCode::MouseDown;
            break;
        case MouseReport::WheelLeft:
            code = KeyCode::MouseLeft;
            break;
        case MouseReport::WheelRight:
            code = KeyCode::MouseRight;
            break;
        case MouseReport::Press:
            if (r.Which == MouseReport::Left) code = KeyCode::LeftButton;
            if (r.Which == MouseReport::Right) code = KeyCode::RightButton;
            break;
        case MouseReport::Move:
            // A terminal reports no position before the first movement: that one only fixes
            // where the pointer stands.
            if (!from.Known) from = {true, r.Column, r.Row};
            code = MovementCode(from, r);
            break;
        case MouseReport::Release:
            break;
    }
    pointerKnown = true;
    pointerColumn = r.Column;
    pointerRow = r.Row;
    return code;
}

// The presses collected while the click was held count for nothing; the pointer's position
// is kept.
void ClearPresses(Mouse& mouse) {
    MouseReport r;
    while (mouse.Take(r)) {
        pointerKnown = true;
        pointerColumn = r.Column;
        pointerRow = r.Row;
    }
}

// Waits until a key is waiting or the mouse gives a code; the code, or 0 for a key.
int WaitForKeyOrMouse() {
    Keyboard& keys = TheKeyboard();
    Mouse* mouse = MousePresent ? TheMouse() : nullptr;
    // No report can be waiting while the terminal was not asked for them, so a key that is
    // there already (typed ahead, pasted) is taken without asking.
    if (!mouse || keys.KeyPressed()) {
        WaitForKey();
        return 0;
    }
    Reference from{pointerKnown, pointerColumn, pointerRow};
    mouse->Report(true);
    int code = 0;
    for (;;) {
        MouseReport r;
        while (code == 0 && mouse->Take(r)) code = MouseCode(from, r);
        if (code != 0 || keys.KeyPressed()) break;
        WaitForEvents();
    }
    if (code == KeyCode::LeftButton || code == KeyCode::RightButton) {
        Delay(ClickMs);
        ClearPresses(*mouse);
    }
    mouse->Report(false);
    return code;
}

}  // namespace

void InitKeyReader() {
    Mouse* mouse = TheMouse();
    MousePresent = mouse && mouse->Present();
    if (MousePresent) MouseSlack = 1;
    pointerKnown = false;
}

KeyEvent GetKey() {
    int code = WaitForKeyOrMouse();
    // A waiting key stays for the next call.
    if (code != 0) return {static_cast<uint8_t>(code), false};
    // A key without a code is dropped; the next one is awaited without the mouse.
    for (;;) {
        WholeKey key = ReadWholeKey();
        if (!key.Extended) return {key.Char, true};
        int mapped = ExtendedKeyCode(key.Scan);
        if (mapped >= 0) return {static_cast<uint8_t>(mapped), false};
    }
}
