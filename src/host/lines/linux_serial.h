// src/host/lines/linux_serial.h — a serial device of the host as the line behind a COM port
#pragma once

#include "host/port.h"
#include "host/serial_line.h"

// Opens the device for a port: raw, non-blocking, locked against other programs. On
// failure returns null and puts the reason in reason ("in use by another program", the
// terminal the program runs in, or the system's word for it). A port opened again closes its
// previous device first. A device that goes away is looked for again at the same path about
// once a second, unless reopen is false (a simulator that has ended stays gone).
SerialLine* OpenLinuxSerial(Port port, const char* path, char* reason, int reasonSize,
                            bool reopen = true);
// The terminal settings for a line: raw, receiver on, the carrier left to the driver, and the
// standard speed nearest below baud. (A pseudo-terminal keeps only the speed: it is always 8N1.)
void MakeLineTermios(struct termios& t, int baud, int dataBits, Parity parity, int stopBits);
// Closes the port's device, if one is open.
void CloseLinuxSerial(Port port);
