// src/serial/serial_state.h — the ports' settings and what the program sees of them
#pragma once

#include <array>
#include <cstdint>

#include "host/port.h"

// Line settings of one serial port, as the port driver takes them.
struct PortSetting {
    uint8_t BaudCode = 4;    // 0 = 110 ... 4 = 1200 ... 9 = 38400
    uint8_t ParityCode = 0;  // 0 none, 1 odd, 2 none (stick bit only), 3 even
    uint8_t StopBits = 1;
    uint8_t DataBits = 8;
};

// What the program sees of one COM port; its receive ring is the port's own (ComPort).
struct SerialPortState {
    bool CarrierDetect = false;  // as the port last read it
    bool IsrInstalled = false;
    bool LineGone = false;  // the device behind the port has gone away, as last reported
};

struct SerialState {
    uint8_t ConfigPort = 0;  // the port TMARK.SYS names
    Port ActivePort = Port::Com1;
    std::array<PortSetting, 3> PortSettings{};  // index 1 and 2
    int16_t PortCount = 0;
    std::array<SerialPortState, 3> Ports{};  // index 1 and 2
};

extern SerialState Serial;
