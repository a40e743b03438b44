// src/core/main_loop.cpp — the terminal itself: received text to the screen, keys to the TNC
#include "core/main_loop.h"

#include <algorithm>
#include <cstdio>

#include "aids/aid_state.h"
#include "aids/calls.h"
#include "aids/cq.h"
#include "base/history.h"
#include "base/screen_layout.h"
#include "base/text_windows.h"
#include "base/window_state.h"
#include "core/dispatch.h"
#include "core/screen_frame.h"
#include "editor/key_reader.h"
#include "files/capture.h"
#include "files/file_state.h"
#include "files/mail.h"
#include "host/host.h"
#include "host/idle.h"
#include "log/worked_mark.h"
#include "radio/radio.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "serial/com_driver.h"
#include "serial/com_port.h"
#include "serial/command_channel.h"
#include "serial/receive_step.h"
#include "serial/serial_state.h"
#include "text/control_chars.h"
#include "tnc/tnc_state.h"

MainLoopState Loop;

namespace {

// Keys that come this close together after a time-out are still the paste or the typing that
// met it.
constexpr int64_t TypedAheadMicros = 20000;

// What the main loop does with the received text before it goes to the capture file: the end
// of an auto capture, the mail notice, the next history line, the end of the own CQ.
void CheckReceived(char c) {
    CheckAutoCaptureEnd(RxHistory.ReviewBuffer[RxHistory.ReviewLine], Aids.TheirCall);
    if (Files.MailCapture && Tnc.BeaconFilter) CheckMailNotice();
    if (c == CarriageReturn) AdvanceHistoryLine();
    CheckCqEnd();
}

constexpr ReceiveRule MainLoopReceive{.KeepFirst = true,
                                      .FormFeedClears = true,
                                      .History = true,
                                      .Carrier = true,
                                      .Check = CheckReceived,
                                      .Record = EchoReceived};

// A TNC that takes nothing holds each key for its own time-out, a paste for hours: once one
// has timed out, the keys typed ahead for it go, with one line saying how many. An extended key
// among them is taken at once: Alt-X does not wait behind the paste.
void DropKeysTypedAhead() {
    Keyboard& keys = TheKeyboard();
    int dropped = 0;
    Key key;
    for (;;) {
        if (!keys.KeyPressed()) WaitForEvents(TypedAheadMicros);
        if (!keys.KeyPressed()) break;
        key = ReadWholeKey();
        if (key.IsExtended()) break;
        ++dropped;
    }
    if (dropped > 0) {
        char line[80];
        std::snprintf(line, sizeof line, "\r\n%d key%s typed ahead for COM%d dropped\r\n", dropped,
                      dropped == 1 ? "" : "s", Number(Serial.ActivePort));
        ShowNotice(line);
    }
    if (key.IsExtended()) DispatchExtendedKey(key.Scan);
}

// Two presses of the left button on one cell within this time are a double click.
constexpr int64_t DoubleClickMicros = 500000;

// The terminal reports the buttons while the main screen waits (Shift still selects text): a
// double click on a call in the receive window takes it as their call.
void FollowClicks() {
    Mouse* mouse = MousePresent ? TheMouse() : nullptr;
    if (!mouse) return;
    mouse->ReportClicks();
    MouseReport r;
    while (mouse->Take(r)) {
        if (r.What != MouseReport::Press || r.Which != MouseReport::Left) continue;
        int64_t now = TheClock().Micros();
        bool twice = Loop.LastClickColumn == r.Column && Loop.LastClickRow == r.Row &&
                     now - Loop.LastClickMicros <= DoubleClickMicros;
        Loop.LastClickMicros = now;
        Loop.LastClickColumn = twice ? 0 : r.Column;
        Loop.LastClickRow = r.Row;
        if (twice) TakeCallAt(r.Column, r.Row);
    }
}

}  // namespace

void StartMainLoop(bool echo) {
    ReportCarrierAnew();
    // The notices the start showed are kept in the history.
    for (int line = 1; line <= ReviewLines; ++line)
        if (RxHistory.ReviewBuffer[line].empty()) RxHistory.ReviewBuffer[line] = " ";
    Loop.LocalEcho = echo;
    StartMailWatch();
    Loop.QuitRequested = false;
}

// A pass shows the text that has come by this wake, then does the rest once for all of it: the
// clock, the capture file, the ports' changes and the keyboard are not looked at once a
// character. The text is what the ring held when the pass began (at least one look at it), so
// that a line that never pauses still lets a key in; a carrier change, a device gone or back is
// reported where it came in it.
bool MainLoopPass() {
    DrawClock();
    int waiting = std::max(1, Com(Serial.ActivePort).Count());
    for (char c = 0; waiting > 0 && TakeReceived(MainLoopReceive, c);) --waiting;
    KeepCaptureOnDisk();
    ShowPortChanges();
    ReportRadioChanges();
    ShowRadioFrequency();
    FollowClicks();
    bool keyTaken = TheKeyboard().KeyPressed();
    if (keyTaken) {
        GetCursor(Windows.RxCursorX, Windows.RxCursorY);
        SetCursor(Windows.TxCursorX, Windows.TxCursorY);
        if (DispatchKey() == KeyOutcome::TncTimedOut) DropKeysTypedAhead();
        KeepInWindow(TextWindow::Transmit);
        SetCursor(Windows.RxCursorX, Windows.RxCursorY);
    }
    FollowTheirCall();
    TheDisplay().Present();
    return keyTaken || ComCharReady();
}

void MainLoop(bool echo) {
    StartMainLoop(echo);
    while (!Loop.QuitRequested)
        if (!MainLoopPass()) WaitForEvents();
}
