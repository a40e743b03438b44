// src/serial/serial_state.h — the ports' settings and what the program sees of them
#pragma once

#include <cstdint>

#include "host/port.h"

// Line settings of one serial port, as the port driver takes them.
struct PortSetting {
    uint8_t BaudCode = 4;    // 0 = 110 ... 4 = 1200 ... 9 = 38400
    uint8_t ParityCode = 0;  // 0 none, 1 odd, 2 none (stick bit only), 3 even
    uint8_t StopBits = 1;
    uint8_t DataBits = 8;
};

// What the program has made of one COM port's stream; the ring, and the carrier as its text has
// been taken, are the port's own (ComPort).
struct SerialPortState {
    bool IsrInstalled = false;
    bool LineGone = false;       // the device gone away, as the stream has told it
    bool LineGoneShown = false;  // the same, as the receive window has been told it
    bool CarrierShown = false;   // the carrier as the receive window was last told it
};

struct SerialState {
    Port ConfigPort = Port::Com1;  // the port TMARK.SYS names
    Port ActivePort = Port::Com1;
    PerPort<PortSetting> PortSettings{};
    int16_t PortCount = 0;
    PerPort<SerialPortState> Ports{};
};

extern SerialState Serial;
