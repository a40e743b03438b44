// src/serial/line_watch.h — the devices behind the ports going away and coming back
#pragma once

#include "host/port.h"

// Reports, in the receive window, each port whose device has gone away since the last report
// ("COM1: /dev/ttyUSB0 has gone away") or is back ("COM1: /dev/ttyUSB0 is back"). The main
// loop calls it on every pass, beside the carrier report.
void ReportLineChanges();
// The same for one port, in the order of what it received: a device back is reported before
// the text it sends, one gone away after the text that came before it, once the active port's
// ring holds none of it. Taking a character from a ring comes here first, so that every wait
// that reads the receive stream reports a change when it happens.
void ReportLineChange(Port port);
