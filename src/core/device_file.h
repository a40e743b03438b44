// src/core/device_file.h — TMARK.DEV: the device behind each COM port, kept beside TMARK.SYS
#pragma once

#include <string_view>

#include "host/port.h"
#include "text/text.h"

// TMARK.SYS says which COM port the station uses, but not which of this machine's devices is
// that port: the DOS file has no room for it, and other programs share its format. The device
// is kept in a small file of its own beside it, one line a port ("COM1=/dev/ttyUSB0"), so that
// a station's directory holds everything it needs. Other lines are the operator's and stay.
constexpr const char* DeviceFileName = "TMARK.DEV";

using DeviceName = Text<1024>;

// The devices that TMARK.DEV in the current directory names for COM1 and COM2; empty where
// there is no such file or no line for the port. A file that cannot be read is named in a
// start-up notice and names nothing.
// The rig's rigctld (RIG=HOST:PORT) and the rig mode of each TNC mode (RIGMODES=RTTY:RTTY,
// HF Packet:PKTLSB) are kept there too: they are this machine's, as the devices are.
struct KeptDevices {
    PerPort<DeviceName> Devices;
    Text<8> Band;  // the station log's band, BAND=20m; empty where none is kept
    Text<256> Rig;
    Text<256> RigModes;
};
KeptDevices ReadKeptDevices();
// The band alone, saying nothing of the devices.
Text<8> ReadKeptBand();

// Keeps the device for the port in TMARK.DEV, replaced whole as TMARK.SYS is: the port's line
// is written where it stood (or at the end), every other byte as it was, however long its line
// and whatever follows a Ctrl-Z; an empty device takes the port's line out (and makes no file
// where there was none). False, with the file as it was and the reason in error (a system error
// number or NotARegularFile), when it cannot be read or replaced.
bool KeepDevice(Port port, std::string_view device, int& error);
// Keeps the station log's band in TMARK.DEV in the same way, as the line BAND=...
bool KeepBand(std::string_view band, int& error);
// The same for the rig's line, RIG=.
bool KeepRig(std::string_view address, int& error);
