// src/host/lines/serial_devices.h — the serial devices of this machine, as `tidemark --list`
// shows them
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct SerialDevice {
    std::string name;    // the stable name: /dev/serial/by-id/... where there is one
    std::string device;  // the device node it stands for, /dev/ttyUSB0
    std::string driver;  // the kernel driver ("ftdi_sio"); empty when the system does not say
    std::string usbId;   // vendor and product number, "0403:6001"
    std::string vendor, product, serial;  // as the USB device names itself
    bool hasNode = true;                  // the device node exists
    int lockPid = 0;                      // the process holding a flock on it, 0 for none
    std::string lockProgram;
    bool usable = true;     // this user may read and write the node
    std::string userGroup;  // when not: the node's group, where that group may read and write it
};

// The machine's serial devices, in the order of their kernel names (ttyS2 before ttyS10).
// root is the directory that stands for / in the paths /sys, /dev and /proc ("" for the machine
// itself); the names given back are as the machine would see them, without it.
std::vector<SerialDevice> FindSerialDevices(const std::string& root);

// The device at a path the user named (a device node, a link to one, a pseudo-terminal). False,
// with the reason, when it is no serial device.
bool DescribeSerialDevice(const std::string& path, const std::string& root, SerialDevice& device,
                          std::string& reason);

// The names come from the devices themselves (a USB device's product string, a link's name, a
// process's name): a control character in one must not reach the terminal as one. Printable
// ASCII and UTF-8 characters stay; a control character, a C1 control or bytes that are no UTF-8
// become one '?'.
std::string Printable(const std::string& text);

// One line for the listing: the name, the device behind it, driver, USB names, whether another
// program has it locked, and whether this user may not open it.
std::string DeviceLine(const SerialDevice& device);

// Lists the named devices, or every one the machine has ("No serial devices found." when there
// are none). Returns the exit code: 1 when a named path is no serial device, else 0.
int ListSerialDevices(const std::vector<std::string>& named, const std::string& root, FILE* out,
                      FILE* err);
