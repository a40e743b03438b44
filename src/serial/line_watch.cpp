// src/serial/line_watch.cpp — the devices behind the ports going away and coming back
#include "serial/line_watch.h"

#include <cstdio>

#include "core/main_loop.h"
#include "core/state.h"
#include "host/host.h"
#include "serial/hardware.h"

namespace {

// One line of its own, in the style of the port errors, naming the device as it was given.
void ReportLine(int port, bool gone) {
    const char* device = Host().lineNames[port];
    char line[160];
    std::snprintf(line, sizeof line, "\r\nCOM%d: %.100s %s\r\n", port,
                  device && *device ? device : "the device", gone ? "has gone away" : "is back");
    WriteInWindow(line);
}

}  // namespace

void ReportLineChanges() {
    for (int port = 1; port <= 2; ++port) {
        SerialPortState& p = State.Ports[port];
        bool gone = !LinePresent(port);
        if (gone == p.LineGone) continue;
        p.LineGone = gone;
        ReportLine(port, gone);
    }
}
