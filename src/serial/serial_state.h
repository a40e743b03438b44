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

// Only serial/ changes these, through the operations below: the start takes the configured port
// and counts the ports, Alt-C switches the active one, the port dialog changes its settings.
// Everything above reads them at the moment of use, so a change needs no notice.
struct SerialState {
    Port ConfigPort = Port::Com1;  // the port TMARK.SYS names
    Port ActivePort = Port::Com1;
    PerPort<PortSetting> PortSettings{};
    int16_t PortCount = 0;
    PerPort<SerialPortState> Ports{};
};

extern SerialState Serial;

// The ports' part afresh: COM1 configured and active, every setting the default, no port
// counted nor receiving.
void StartSerial();
// The port TMARK.SYS names, with its settings: it becomes the active port.
void TakeConfiguredPort(Port port, const PortSetting& settings);
// Counts the ports whose line exists, once they stand on the host's lines (ResetComPorts).
void CountPorts();
// Makes the port the active one when the machine has it; false, the active one staying, when
// it has not.
bool SwitchActivePort(Port port);
