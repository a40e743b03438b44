// src/host/services/linux_printer.h — the printer on Linux: a device, a file or a command
#pragma once

#include "host/printer.h"

// The printer at destination: a device or file path, or "|command" for a command that takes
// the bytes on its standard input (for example "|lpr -o raw"). An empty destination chooses
// /dev/usb/lp0 or /dev/lp0 when one of them is writable, else the file PRINTER.TXT here. The
// program chooses once; a channel opened for an earlier choice is closed.
Printer& LinuxPrinter(const char* destination);
