// src/serial/line_watch.h — the devices behind the ports going away and coming back
#pragma once

// Reports, in the receive window, each port whose device has gone away since the last report
// ("COM1: /dev/ttyUSB0 has gone away") or is back ("COM1: /dev/ttyUSB0 is back"). The main
// loop calls it on every pass, beside the carrier report.
void ReportLineChanges();
