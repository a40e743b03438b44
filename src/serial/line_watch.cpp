// src/serial/line_watch.cpp — the devices behind the ports going away and coming back
#include "serial/line_watch.h"

#include <cstdio>

#include "base/screen_layout.h"
#include "base/text_windows.h"
#include "base/window_state.h"
#include "host/host.h"
#include "screen/window_kit.h"
#include "serial/com_driver.h"
#include "serial/com_port.h"
#include "serial/port.h"
#include "serial/serial_state.h"

namespace {

// One line of its own in the receive window, in the style of the port errors, naming the
// device as it was given. A wait that has the cursor elsewhere (the transmit window, where the
// start-up writes) gets it back where it was.
void ReportLine(int port, bool gone) {
    const char* device = Host().lineNames[port];
    char line[160];
    std::snprintf(line, sizeof line, "\r\nCOM%d: %.100s %s\r\n", port,
                  device && *device ? device : "the device", gone ? "has gone away" : "is back");
    int x, y;
    GetCursor(x, y);
    // The window reaches down to the row below it, where a line end on its last row leaves the
    // cursor.
    bool inReceiveWindow = y >= ReceiveWindow.top && y <= ReceiveWindow.bottom + 1;
    if (!inReceiveWindow) SetCursor(Windows.RxCursorX, Windows.RxCursorY);
    ShowNotice(line);
    if (!inReceiveWindow) SetCursor(x, y);
}

}  // namespace

void ReportLineChanges() {
    for (Port port : {Port::Com1, Port::Com2}) ReportLineChange(port);
}

void ReportLineChange(Port port) {
    SerialPortState& p = Serial.Ports[Number(port)];
    bool gone = !Com(port).Present();
    if (gone == p.LineGone) return;
    if (gone && port == Serial.ActivePort && ComCharReady()) return;
    // A dialog's window covers the receive window: the report waits until it has closed.
    if (OpenWindowCount() > 0) return;
    p.LineGone = gone;
    ReportLine(Number(port), gone);
}
