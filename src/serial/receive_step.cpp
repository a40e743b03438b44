// src/serial/receive_step.cpp — the active port's stream to the screen, one event at a time
#include "serial/receive_step.h"

#include <cstdio>

#include "base/history.h"
#include "base/screen_layout.h"
#include "base/text_windows.h"
#include "base/window_state.h"
#include "host/host.h"
#include "host/port.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "serial/com_driver.h"
#include "serial/com_port.h"
#include "serial/port_event.h"
#include "serial/serial_state.h"
#include "text/control_chars.h"

namespace {

// Names the device as it was given.
void ReportLine(Port port, bool gone) {
    const char* device = Host().lineNames[port];
    char line[160];
    std::snprintf(line, sizeof line, "\r\nCOM%d: %.100s %s\r\n", Number(port),
                  device && *device ? device : "the device", gone ? "has gone away" : "is back");
    WriteLineReport(line);
}

// A dialog's window covers the receive window: the report waits until it has closed.
void ShowLine(Port port) {
    SerialPortState& p = Serial.Ports[port];
    if (p.LineGone == p.LineGoneShown || OpenWindowCount() > 0) return;
    p.LineGoneShown = p.LineGone;
    ReportLine(port, p.LineGone);
}

void ShowCarrier() {
    Port port = Serial.ActivePort;
    bool carrier = Com(port).Carrier();
    bool& shown = Serial.Ports[port].CarrierShown;
    if (carrier == shown) return;
    ConsoleNewLine();
    KeepInWindow(TextWindow::Receive);
    ConsoleWrite(carrier ? "CARRIER DETECTED (COM" : "NO CARRIER (COM");
    ConsoleWriteNumber(Number(port));
    ConsoleWrite(")");
    ConsoleNewLine();
    KeepInWindow(TextWindow::Receive);
    shown = carrier;
}

// A change taken from a port's stream: the port keeps the carrier it tells, the device's going
// and coming are kept here.
void Follow(Port port, const PortEvent& change, bool showCarrier) {
    if (PortEvent::IsLineChange(change.What)) {
        Serial.Ports[port].LineGone = change.What == PortEvent::Kind::LineGone;
        ShowLine(port);
    } else if (showCarrier) {
        ShowCarrier();
    }
}

// The stream up to the active port's next character, the changes on the way followed.
bool TakeCharacter(bool showCarrier, uint8_t& c) {
    Port port = Serial.ActivePort;
    PortEvent event;
    while (ComTake(port, event)) {
        if (event.IsCharacter()) {
            c = event.Char;
            return true;
        }
        Follow(port, event, showCarrier);
    }
    return false;
}

// The changes a port's stream holds with no text before them; for the port that is not
// active, a device gone or back ahead of its text as well.
void FollowChanges(Port port) {
    PortEvent change;
    while (Com(port).TakeDueChange(change)) Follow(port, change, false);
    if (port == Serial.ActivePort) return;
    while (Com(port).TakeLineChange(change)) Follow(port, change, false);
}

}  // namespace

// One line of its own in the receive window, in the style of the port errors. A wait that has
// the cursor elsewhere (the transmit window, where the start-up writes) gets it back where it
// was.
void WriteLineReport(std::string_view line) {
    int x, y;
    GetCursor(x, y);
    // The window reaches down to the row below it, where a line end on its last row leaves the
    // cursor.
    bool inReceiveWindow = y >= ReceiveWindow.top && y <= ReceiveWindow.bottom + 1;
    if (!inReceiveWindow) SetCursor(Windows.RxCursorX, Windows.RxCursorY);
    ShowNotice(line);
    if (!inReceiveWindow) SetCursor(x, y);
}

bool TakeReceived(const ReceiveRule& rule, char& c) {
    uint8_t byte = 0;
    if (!TakeCharacter(rule.Carrier, byte)) return false;
    c = static_cast<char>(byte);
    if (c == FormFeed && rule.FormFeedClears) {
        Blank(ReceiveWindow);
    } else {
        if (rule.KeepFirst) KeepInWindow(TextWindow::Receive);
        ConsoleWrite(c);
        if (!rule.KeepFirst) KeepInWindow(TextWindow::Receive);
        if (rule.History) AppendToHistory(c);
        if (rule.Check) rule.Check(c);
        if (rule.Record) rule.Record(c);
    }
    if (rule.Carrier) ShowCarrier();
    return true;
}

bool TakeUnshown(uint8_t& c) {
    return TakeCharacter(false, c);
}

void ShowPortChanges() {
    for (Port port : AllPorts) FollowChanges(port);
    ShowCarrier();
    for (Port port : AllPorts) ShowLine(port);
}

void ReportCarrierAnew() {
    for (Port port : AllPorts) {
        FollowChanges(port);
        Serial.Ports[port].CarrierShown = !Com(port).Carrier();
    }
}
