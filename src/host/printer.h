// src/host/printer.h — the printer channel: every byte goes out raw and at once
#pragma once

#include <cstdint>

struct Printer {
    virtual ~Printer() = default;
    // Opens the channel for the whole run; false, with the system's reason, when it cannot be
    // opened.
    virtual bool Open(char* reason, int size) = 0;
    virtual bool IsOpen() = 0;
    // One byte, unchanged: control characters and Ctrl-Z reach the printer as they are. False
    // when the printer did not take it.
    virtual bool Write(uint8_t byte) = 0;
    virtual const char* Name() = 0;  // the destination, for messages
};
