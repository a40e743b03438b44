// src/core/screen_layout.cpp — the fixed screen: frame, title, legend and the status fields
#include "core/screen_layout.h"

#include <cstdio>

#include "core/common.h"
#include "core/state.h"
#include "screen/console.h"
#include "screen/window_kit.h"

namespace {

// Draws the fixed 80 by 25 screen and refreshes its status fields from the shared State.
// DrawScreenFrame has to run first: the refreshes fill in fields but not the box or rules, and
// they write in the console colours it leaves behind. Each refresh puts the cursor back, so it can
// run while other text is being written. ShowStatusLine ends with ShowInvert, which can also be
// called alone.
constexpr int White = 15, Black = 0, Yellow = 14;
constexpr const char* Legend =
    " <F2>Mode <F3>Brag <F4>Call <F5>Get Call <F6>CQ <F8>Rcv <F9>Delay Rcv <F10>Xmit";

// There is a single saved position, so these pairs must not nest: a second save before the restore
// would lose the first cursor.
void SaveCursor() {
    GetCursor(State.SavedCursorX, State.SavedCursorY);
}
void RestoreCursor() {
    SetCursor(State.SavedCursorX, State.SavedCursorY);
}

void Blank(int x1, int x2, int y) {
    ClearArea(x1, y, x2, y, State.WindowFore, State.WindowBack);
}

// Writes through the console at a position, in the console's colours.
void WriteConsoleAt(int x, int y, std::string_view text) {
    SetCursor(x, y);
    ConsoleWrite(text);
}

bool IsPacket() {
    return State.ModeName.contains("Packet");
}
// The five-letter prefix takes in both "AMTOR FEC" and "AMTOR ARQ".
bool HasTones() {
    return State.ModeName == "RTTY" || State.ModeName == "ASCII" ||
           State.ModeName.view().substr(0, 5) == "AMTOR";
}

void DrawRule(int y, std::string_view label) {
    DrawHLine(1, 80, y, White, Black, FrameDouble);
    WriteAt(35, y, White, Black, label);
}

}  // namespace

void DrawScreenFrame() {
    TextColor(State.Monochrome ? White : Yellow);
    WriteConsoleAt(32, 1, "TIDEMARK by OWLS");
    TextColor(White);
    WriteConsoleAt(63, 1, "Msg: ");
    DrawFrame(1, 22, 80, 24, State.WindowFore, State.WindowBack, FrameDouble);
    WriteConsoleAt(1, 25, Legend);
    WriteConsoleAt(1, 1, "<F1>Help");
    DrawRule(2, " RECEIVE ");
    DrawRule(17, " TRANSMIT ");
    // These colours outlast the call; the status fields written through WriteConsoleAt rely on
    // them.
    TextColor(State.WindowFore);
    TextBackground(State.WindowBack);
    WriteConsoleAt(33, 23, "Baud: ");
    WriteConsoleAt(38, 23, "1200");
}

void DrawClock() {
    WriteAttrAt(10, 1, ComposeAttr(State.ClockFore, State.ClockBack), TimeText());
}

void ShowStatusLine() {
    SaveCursor();
    Blank(20, 31, 1);
    WriteConsoleAt(23, 1, State.StatusTag);
    if (!IsPacket() && State.SerialNumber > 0) {
        // The serial number starts three columns left of the tag and replaces it, so the tag is
        // wiped first.
        Blank(20, 31, 1);
        char next[16];
        std::snprintf(next, sizeof next, "Nxt SN:%d", static_cast<int>(NextSerialNumber()));
        WriteConsoleAt(20, 1, next);
    }
    Blank(2, 11, 23);
    WriteConsoleAt(2, 23, State.ModeName);
    if (!State.AutoCqActive && State.TheirCall.empty()) Blank(57, 71, 23);
    Text<8> txrx = State.TxRxState.view().substr(0, 8);
    // push fails once all eight places are filled, which ends the loop. The padding covers columns
    // 72 to 79, so a short state wipes a longer one.
    while (txrx.push(' ')) {
    }
    WriteConsoleAt(72, 23, txrx);

    Text<4> speed = "    ";
    Text<5> shift = "     ";
    const auto& mode = State.ModeName;
    if (mode == "RTTY") {
        speed = State.RttySpeed;
        shift = State.RttyShift;
    } else if (mode == "ASCII") {
        speed = State.AsciiSpeed;
        shift = State.AsciiShift;
    } else if (mode == "AMTOR FEC" || mode == "AMTOR ARQ") {
        speed = "AMTR";
        shift = State.AmtorShift;
    } else {
        if (mode == "CW") {
            speed = State.CwSpeed.view().substr(0, 4);
            while (speed.push(' ')) {
            }
        } else if (mode == "VHF Packet") {
            speed = "1200";
        } else if (mode == "HF Packet") {
            speed = "300 ";
        }
        // Drawing changes state here: after a mode without tones, a return to RTTY starts with
        // LowTone off.
        State.LowTone = false;
    }
    WriteConsoleAt(38, 23, speed);
    WriteConsoleAt(44, 23, "Shift:");
    // Continues at the cursor behind the label, in columns 50 to 54; five blanks wipe the shift of
    // an earlier mode.
    ConsoleWrite(shift);
    // Columns 42 and 43 belong to the "[L]" field: blanked where it does not exist, so that
    // no half of it stays behind after a tone mode.
    if (HasTones())
        WriteConsoleAt(41, 23, State.LowTone ? "[L]" : "   ");
    else
        WriteConsoleAt(42, 23, "  ");
    // Restored before ShowInvert, which saves into the same place.
    RestoreCursor();
    ShowInvert();
}

void ShowInvert() {
    SaveCursor();
    if (HasTones())
        WriteConsoleAt(18, 23, State.Inverted ? "[Inv]" : "[Nor]");
    else
        WriteConsoleAt(18, 23, "     ");
    RestoreCursor();
}

void ShowMsgField() {
    SaveCursor();
    if (State.MailCapture && IsPacket()) {
        WriteAt(63, 1, State.WindowFore, State.WindowBack, "[MAIL CAPTURE ON]");
    } else {
        // As long as the mail capture text, so that it wipes all of it.
        WriteConsoleAt(63, 1, "Msg:             ");
        WriteConsoleAt(68, 1, State.MsgFileName);
    }
    RestoreCursor();
}

void WriteStatusAt(int x, int y, std::string_view text) {
    SaveCursor();
    WriteConsoleAt(x, y, text);
    RestoreCursor();
}
