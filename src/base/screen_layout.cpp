// src/base/screen_layout.cpp — the fixed screen: frame, title, legend and the status fields
#include "base/screen_layout.h"

#include <cstdio>

#include "base/aid_state.h"
#include "base/common.h"
#include "base/dialog_kit.h"
#include "base/file_state.h"
#include "base/station.h"
#include "base/tnc_state.h"
#include "base/window_state.h"
#include "screen/console.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"

namespace {

constexpr int White = 15, Black = 0, Yellow = 14;
constexpr const char* Legend =
    " <F2>Mode <F3>Brag <F4>Call <F5>Get Call <F6>CQ <F8>Rcv <F9>Delay Rcv <F10>Xmit";

void DrawRule(const Window& rule, std::string_view label) {
    DrawHLine(rule.left, rule.right, rule.top, White, Black, FrameDouble);
    WriteAt(RuleLabelColumn, rule.top, White, Black, label);
}

// Every field of the status line but the invert field.
void ShowModeFields() {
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
    if (!mode.tones) Tnc.LowTone = false;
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

void DrawScreenFrame() {
    TextColor(Windows.Monochrome ? White : Yellow);
    WriteConsoleAt(TitleField, "TIDEMARK by OWLS");
    TextColor(White);
    WriteConsoleAt(MsgField, "Msg: ");
    DrawFrame(StatusBox, Windows.WindowFore, Windows.WindowBack, FrameDouble);
    WriteConsoleAt(LegendRow, Legend);
    WriteConsoleAt(HelpLabel, "<F1>Help");
    DrawRule(ReceiveRuleRow, " RECEIVE ");
    DrawRule(TransmitRuleRow, " TRANSMIT ");
    TextColor(Windows.WindowFore);
    TextBackground(Windows.WindowBack);
    WriteConsoleAt(BaudLabel, "Baud: ");
    WriteConsoleAt(SpeedField, "1200");
}

void DrawClock() {
    WriteAttrAt(ClockField.left, ClockField.top, ComposeAttr(Windows.ClockFore, Windows.ClockBack),
                TimeText());
}

void ShowStatusLine() {
    ShowModeFields();
    ShowInvert();
}

void ShowInvert() {
    SavedCursor saved;
    if (HasTones(Tnc.ModeName))
        WriteConsoleAt(InvertField, Tnc.Inverted ? "[Inv]" : "[Nor]");
    else
        WriteConsoleAt(InvertField, "     ");
}

void ShowMsgField() {
    SavedCursor saved;
    if (Files.MailCapture && IsPacketMode()) {
        WriteAt(MsgField.left, MsgField.top, Windows.WindowFore, Windows.WindowBack,
                "[MAIL CAPTURE ON]");
    } else {
        WriteConsoleAt(MsgField, "Msg:             ");
        WriteConsoleAt(MsgNameField, Aids.MsgFileName);
    }
}

void WriteStatusAt(const Window& field, std::string_view text) {
    SavedCursor saved;
    WriteConsoleAt(field, text);
}

void Blank(const Window& area) {
    ClearArea(area, Windows.WindowFore, Windows.WindowBack);
}
