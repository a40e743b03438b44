// src/core/status_line.cpp — the status fields of rows 1 and 23, as the features' state stands
#include "core/status_line.h"

#include <cstdio>
#include <string_view>

#include "aids/aid_state.h"
#include "base/dialog_kit.h"
#include "base/screen_layout.h"
#include "base/station.h"
#include "base/window_state.h"
#include "files/file_state.h"
#include "screen/console.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"
#include "tnc/tnc_state.h"

namespace {

// Every field of the status line but the invert field.
void DrawModeFields() {
    SavedCursor saved;
    Blank(SerialField);
    WriteConsoleAt(StatusTagField, Tnc.StatusTag);
    if (!IsPacketMode() && Station.SerialNumber > 0) {
        Blank(SerialField);
        char next[24];  // room for any int, though the numbers end at five digits
        std::snprintf(next, sizeof next, "Nxt SN:%d", static_cast<int>(NextSerialNumber()));
        WriteConsoleAt(SerialField, next);
    }
    Blank(ModeField);
    WriteConsoleAt(ModeField, DisplayName(Tnc.ModeName));
    if (!Aids.AutoCqActive && Aids.TheirCall.empty()) Blank(CallField);
    Text<8> txrx = DisplayName(Tnc.TxRxState);
    while (txrx.push(' ')) {
    }
    WriteConsoleAt(TxRxField, txrx);

    const ModeTraits& mode = Traits(Tnc.ModeName);
    Text<4> speed = mode.speed ? Tnc.*mode.speed : Text<4>(mode.fixedSpeed);
    while (speed.push(' ')) {
    }
    Text<5> shift = mode.shift ? Tnc.*mode.shift : Text<5>("     ");
    WriteConsoleAt(SpeedField, speed);
    WriteConsoleAt(ShiftField, "Shift:");
    ConsoleWrite(shift);
    // Columns 42 and 43 belong to the "[L]" field: blanked where it does not exist, so that
    // no half of it stays behind after a tone mode.
    if (HasTones(Tnc.ModeName))
        WriteConsoleAt(LowToneField, Tnc.LowTone ? "[L]" : "   ");
    else
        WriteConsoleAt(RowField(StatusRow, SpeedField.right + 1, LowToneField.right), "  ");
}

}  // namespace

void DrawStatusLine() {
    DrawModeFields();
    DrawInvert();
}

void DrawInvert() {
    SavedCursor saved;
    if (HasTones(Tnc.ModeName))
        WriteConsoleAt(InvertField, Tnc.Inverted ? "[Inv]" : "[Nor]");
    else
        WriteConsoleAt(InvertField, "     ");
}

void DrawMsgField() {
    SavedCursor saved;
    if (Files.MailCapture && IsPacketMode()) {
        WriteAt(MsgField.left, MsgField.top, Windows.WindowFore, Windows.WindowBack,
                "[MAIL CAPTURE ON]");
    } else {
        WriteConsoleAt(MsgField, "Msg:             ");
        WriteConsoleAt(MsgNameField, Aids.MsgFileName);
    }
}
