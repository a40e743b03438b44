// src/core/main_loop.cpp — the terminal itself: received text to the screen, keys to the TNC
#include "core/main_loop.h"

#include <cstdio>
#include <optional>

#include "aids/cq.h"
#include "base/common.h"
#include "base/screen_layout.h"
#include "base/state.h"
#include "core/dispatch.h"
#include "files/capture.h"
#include "files/mail.h"
#include "host/host.h"
#include "host/idle.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "serial/com_driver.h"
#include "serial/command_channel.h"
#include "serial/line_watch.h"

namespace {

constexpr char FormFeed = 0x0C;
constexpr char CarriageReturn = 0x0D;
// Keys that come this close together after a time-out are still the paste or the typing that
// met it.
constexpr int64_t TypedAheadMicros = 20000;

void CheckDisconnect() {
    if (!State.AutoCaptureActive) return;
    if (!State.ReviewBuffer[State.ReviewLine].contains("*** DISCONNECTED")) return;
    if (State.CaptureOpen && State.AutoCapture) EndAutoCapture();
    State.AutoCaptureActive = false;
}

// What the main loop does with the received text before it goes to the capture file: the end
// of an auto capture, the mail notice, the next history line, the end of the own CQ.
void CheckReceived(char c) {
    CheckDisconnect();
    if (State.MailCapture && State.BeaconFilter) CheckMailNotice();
    if (c == CarriageReturn) AdvanceHistoryLine();
    CheckCqEnd();
}

constexpr ReceiveRule MainLoopReceive{.KeepFirst = true,
                                      .FormFeedClears = true,
                                      .History = true,
                                      .Check = CheckReceived,
                                      .Record = EchoReceived};

// Records the cursor as a window's position; a cursor that has left the window below scrolls
// it up one row and goes to the start of its last row.
void KeepInRows(int& x, int& y, const Window& window) {
    GetCursor(x, y);
    if (y <= window.bottom) return;
    ScrollArea(0, window);
    SetCursor(window.left, window.bottom);
    x = window.left;
    y = window.bottom;
}

// The window whose text the cursor is writing: each window reaches down to the row below it,
// where a line end on its last row leaves the cursor.
std::optional<TextWindow> WindowAtCursor() {
    if (OpenWindowCount() > 0) return std::nullopt;
    int x, y;
    GetCursor(x, y);
    for (TextWindow which : {TextWindow::Receive, TextWindow::Transmit})
        if (y >= Area(which).top && y <= Area(which).bottom + 1) return which;
    return std::nullopt;
}

// A TNC that takes nothing holds each key for its own time-out, a paste for hours: once one
// has timed out, the keys typed ahead for it go, with one line saying how many. An extended key
// among them is taken at once: Alt-X does not wait behind the paste.
void DropKeysTypedAhead() {
    Keyboard& keys = TheKeyboard();
    int dropped = 0;
    int scanCode = -1;
    for (;;) {
        if (!keys.KeyPressed()) WaitForEvents(TypedAheadMicros);
        if (!keys.KeyPressed()) break;
        if (keys.ReadKey() == 0 && keys.KeyPressed()) {
            scanCode = keys.ReadKey();
            break;
        }
        ++dropped;
    }
    if (dropped > 0) {
        char line[80];
        std::snprintf(line, sizeof line, "\r\n%d key%s typed ahead for COM%d dropped\r\n", dropped,
                      dropped == 1 ? "" : "s", State.ActivePort);
        WriteInWindow(line);
    }
    if (scanCode >= 0) DispatchExtendedKey(static_cast<uint8_t>(scanCode));
}

void ReportCarrier() {
    int port = State.ActivePort;
    bool carrier = State.Ports[port].CarrierDetect;
    if (carrier == State.LastCarrier[port]) return;
    ConsoleNewLine();
    KeepInWindow(TextWindow::Receive);
    ConsoleWrite(carrier ? "CARRIER DETECTED (COM" : "NO CARRIER (COM");
    ConsoleWriteNumber(port);
    ConsoleWrite(")");
    ConsoleNewLine();
    KeepInWindow(TextWindow::Receive);
    State.LastCarrier[port] = carrier;
}

}  // namespace

void AppendToHistory(char c) {
    State.ReviewBuffer[State.ReviewLine].push(c);
}

void AdvanceHistoryLine() {
    if (State.ReviewLine < ReviewLines) {
        ++State.ReviewLine;
        return;
    }
    for (int line = 1; line < ReviewLines; ++line)
        State.ReviewBuffer[line] = State.ReviewBuffer[line + 1];
    State.ReviewBuffer[ReviewLines] = " ";
}

void StartMainLoop(bool echo) {
    for (int port = 1; port <= 2; ++port)
        State.LastCarrier[port] = !State.Ports[port].CarrierDetect;
    for (int line = 1; line <= ReviewLines; ++line) State.ReviewBuffer[line] = " ";
    State.ReviewLine = 1;
    State.LocalEcho = echo;
    State.MailForMe = false;
    State.QuitRequested = false;
}

bool TakeReceived(const ReceiveRule& rule, char& c) {
    uint8_t byte = 0;
    if (!ComTakeChar(State.ActivePort, byte)) return false;
    c = static_cast<char>(byte);
    if (c == FormFeed && rule.FormFeedClears) {
        Blank(ReceiveWindow);
        return true;
    }
    if (rule.KeepFirst) KeepInWindow(TextWindow::Receive);
    ConsoleWrite(c);
    if (!rule.KeepFirst) KeepInWindow(TextWindow::Receive);
    if (rule.History) AppendToHistory(c);
    if (rule.Check) rule.Check(c);
    if (rule.Record) rule.Record(c);
    return true;
}

bool MainLoopPass() {
    DrawClock();
    char c = 0;
    bool busy = TakeReceived(MainLoopReceive, c);
    KeepCaptureOnDisk();
    ReportCarrier();
    ReportLineChanges();
    if (TheKeyboard().KeyPressed()) {
        GetCursor(State.RxCursorX, State.RxCursorY);
        SetCursor(State.TxCursorX, State.TxCursorY);
        int timeouts = TransmitTimeouts();
        DispatchKey();
        if (TransmitTimeouts() != timeouts) DropKeysTypedAhead();
        KeepInWindow(TextWindow::Transmit);
        SetCursor(State.RxCursorX, State.RxCursorY);
        busy = true;
    }
    TheDisplay().Present();
    return busy;
}

void MainLoop(bool echo) {
    StartMainLoop(echo);
    while (!State.QuitRequested)
        if (!MainLoopPass()) WaitForEvents();
}

void KeepInWindow(TextWindow which) {
    if (which == TextWindow::Transmit)
        KeepInRows(State.TxCursorX, State.TxCursorY, TransmitWindow);
    else
        KeepInRows(State.RxCursorX, State.RxCursorY, ReceiveWindow);
}

void WriteInWindow(std::string_view text) {
    // A cursor left in the status box, or a dialog's there, would take the text there, and a
    // line end on row 25 scrolls the whole screen, frame and all: the text goes to the
    // transmit window instead, and stays in its rows under a dialog too (until it closes).
    int x, y;
    GetCursor(x, y);
    if (y > StatusBox.top) SetCursor(State.TxCursorX, State.TxCursorY);
    std::optional<TextWindow> which =
        y > TransmitRuleRow.top ? TextWindow::Transmit : WindowAtCursor();
    for (char c : text) {
        if (which) KeepInWindow(*which);
        ConsoleWrite(c);
    }
    if (which) KeepInWindow(*which);
}
