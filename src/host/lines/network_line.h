// src/host/lines/network_line.h — a serial port on another machine, reached over TCP, as the line
// behind a COM port
#pragma once

#include "host/port.h"
#include "host/serial_line.h"

// Whether a port's name is a network address: "tcp:HOST:PORT", the far side's port as raw
// data (its line settings are made there), or "rfc2217:HOST:PORT", telnet with port control
// (the line settings, DTR and RTS reach the far side's port, and its carrier comes back).
bool IsNetworkLineName(const char* name);

// Opens the line for a port. The host's address is looked up now; the connection is made
// in the background. Until the far side answers, and from when the connection drops until it
// is made again (tried about once a second), the line is not Present. Null, with the reason,
// for a name that is not HOST:PORT or a host that cannot be found. A port opened again closes
// its previous connection first.
SerialLine* OpenNetworkLine(Port port, const char* name, char* reason, int reasonSize);
// Closes the port's connection, if one is open.
void CloseNetworkLine(Port port);
