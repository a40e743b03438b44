// src/host/serial_line.h — the host side of one COM port: a serial device, or a scripted peer
#pragma once

#include <cstdint>

enum class Parity : uint8_t { None, Odd, Even, Mark, Space };

struct SerialLine {
    virtual ~SerialLine() = default;
    virtual void Configure(int baud, int dataBits, Parity parity, int stopBits) = 0;
    virtual void SetModemLines(bool dtr, bool rts) = 0;
    virtual bool CanWrite() = 0;  // the device takes a byte now
    virtual void Write(uint8_t byte) = 0;
    // Takes up to max bytes that have reached the host without blocking; returns how many.
    virtual int Read(uint8_t* bytes, int max) = 0;
    virtual bool Carrier() = 0;          // a line the device cannot report reads as off
    virtual int PollFd() { return -1; }  // for the idle wait; -1 when there is none
    // False from when the device has gone away (unplugged, its other side closed) until one
    // is back in its place; meanwhile it reads nothing, takes nothing and has no carrier.
    // Asking may look for it again, cheaply.
    virtual bool Present() { return true; }
};
