// src/core/screen_frame.cpp — the fixed screen's frame, title, legend and clock
#include "core/screen_frame.h"

#include <string_view>

#include "base/clock_text.h"
#include "base/dialog_kit.h"
#include "base/screen_layout.h"
#include "base/status_view.h"
#include "base/window_state.h"
#include "core/status_line.h"
#include "screen/console.h"
#include "screen/window_kit.h"

namespace {

// Paints the parts of the main screen that stay put, then hands the status drawing functions to
// the status view, through which later changes reach the screen. TextColor and TextBackground stay
// in force until set again, so the order of the writes decides the colours of each label. The
// clock is separate: it brings its own attribute and is drawn again on every pass of the main
// loop.
constexpr int White = 15, Black = 0, Yellow = 14;
constexpr const char* Legend =
    " <F2>Mode <F3>Brag <F4>Call <F5>Get Call <F6>CQ <F8>Rcv <F9>Delay Rcv <F10>Xmit";

void DrawRule(const Window& rule, std::string_view label) {
    DrawHLine(rule.left, rule.right, rule.top, White, Black, FrameDouble);
    WriteAt(RuleLabelColumn, rule.top, White, Black, label);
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
    // Set last, so that the status view gets its drawing functions only once the box and labels
    // are there.
    SetStatusView({.statusLine = DrawStatusLine, .invert = DrawInvert, .msgField = DrawMsgField});
}

void DrawClock() {
    WriteAttrAt(ClockField.left, ClockField.top, ComposeAttr(Windows.ClockFore, Windows.ClockBack),
                TimeText());
}
