// src/serial/serial_state.cpp — the ports' settings and what the program sees of them
#include "serial/serial_state.h"

#include "serial/com_port.h"

SerialState Serial;

void StartSerial() {
    Serial = SerialState{};
}

void TakeConfiguredPort(Port port, const PortSetting& settings) {
    Serial.ConfigPort = port;
    Serial.ActivePort = port;
    Serial.PortSettings[port] = settings;
}

void CountPorts() {
    Serial.PortCount = static_cast<int16_t>(ComPortCount());
}

bool SwitchActivePort(Port port) {
    if (Number(port) > Serial.PortCount) return false;
    Serial.ActivePort = port;
    return true;
}
