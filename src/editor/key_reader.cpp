// src/editor/key_reader.cpp — keys and the mouse's steps, as the editor and the dialogs read them
#include "editor/key_reader.h"

#include <optional>

#include "host/host.h"
#include "host/idle.h"

bool MousePresent = false;
int16_t MouseSlack = 0;

namespace {

// A button gives its step once per press: the presses that come within this time of it are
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

using Step = std::optional<MouseStep>;

Step Movement(const Reference& from, const MouseReport& r) {
    if (!from.Known) return {};
    int column = HomeColumn + (r.Column - from.Column);
    int row = HomeRow + (r.Row - from.Row);
    if (row - ReferenceRow > 1) return MouseStep::Down;
    if (ReferenceRow - row > 1) return MouseStep::Up;
    if (column - ReferenceColumn > MouseSlack) return MouseStep::Right;
    if (ReferenceColumn - column > MouseSlack) return MouseStep::Left;
    return {};
}

// The step of one report; none when it gives none.
Step StepOf(Reference& from, const MouseReport& r) {
    Step step;
    switch (r.What) {
        case MouseReport::WheelUp:
            step = MouseStep::Up;
            break;
        case MouseReport::WheelDown:
            step = MouseStep::Down;
            break;
        case MouseReport::WheelLeft:
            step = MouseStep::Left;
            break;
        case MouseReport::WheelRight:
            step = MouseStep::Right;
            break;
        case MouseReport::Press:
            if (r.Which == MouseReport::Left) step = MouseStep::LeftButton;
            if (r.Which == MouseReport::Right) step = MouseStep::RightButton;
            break;
        case MouseReport::Move:
            // A terminal reports no position before the first movement: that one only fixes
            // where the pointer stands.
            if (!from.Known) from = {true, r.Column, r.Row};
            step = Movement(from, r);
            break;
        case MouseReport::Release:
            break;
    }
    pointerKnown = true;
    pointerColumn = r.Column;
    pointerRow = r.Row;
    return step;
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

// Waits until a key is waiting or the mouse gives a step; the step, or none for a key.
Step WaitForKeyOrMouse() {
    Keyboard& keys = TheKeyboard();
    Mouse* mouse = MousePresent ? TheMouse() : nullptr;
    // No report can be waiting while the terminal was not asked for them, so a key that is
    // there already (typed ahead, pasted) is taken without asking.
    if (!mouse || keys.KeyPressed()) {
        WaitForKey();
        return {};
    }
    Reference from{pointerKnown, pointerColumn, pointerRow};
    mouse->Report(true);
    Step step;
    for (;;) {
        MouseReport r;
        while (!step && mouse->Take(r)) step = StepOf(from, r);
        if (step || keys.KeyPressed()) break;
        WaitForEvents();
    }
    if (step == MouseStep::LeftButton || step == MouseStep::RightButton) {
        Delay(ClickMs);
        ClearPresses(*mouse);
    }
    mouse->Report(false);
    return step;
}

// The extended keys the PC's reader knew. It passed by the codes in the gaps between the
// keyboard's rows and those after Alt-F12 (Ctrl and Alt with the cursor keys and the editing
// block).
bool Readable(const Key& key) {
    if (!key.IsExtended()) return true;
    using namespace Scan;
    Code s = key.Scan;
    return (s >= ShiftTab && s <= AltP) || (s >= AltA && s <= AltL) || (s >= AltZ && s <= AltM) ||
           (s >= F1 && s <= F10) || (s >= Home && s <= PgUp) || s == Left || s == Right ||
           (s >= End && s <= AltF12);
}

}  // namespace

void InitKeyReader() {
    Mouse* mouse = TheMouse();
    MousePresent = mouse && mouse->Present();
    if (MousePresent) MouseSlack = 1;
    pointerKnown = false;
}

Key GetKey() {
    // A waiting key stays for the next call.
    if (Step step = WaitForKeyOrMouse()) return Key::OfMouse(*step);
    // A key passed by is followed by the next one, awaited without the mouse.
    for (;;) {
        Key key = ReadWholeKey();
        if (Readable(key)) return key;
    }
}
