// src/host/linux_serial.h — a serial device of the host as the line behind a COM port
#pragma once

#include "host/serial_line.h"

// Opens the device for port 1 or 2: raw, non-blocking, locked against other programs. On
// failure returns null and puts the reason in reason ("in use by another program", or the
// system's word for it). A port opened again closes its previous device first.
SerialLine* OpenLinuxSerial(int port, const char* path, char* reason, int reasonSize);
// Closes the port's device, if one is open.
void CloseLinuxSerial(int port);
