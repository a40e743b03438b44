// src/serial/com_driver.cpp — the driver's operations on COM1 and COM2, over their ports
#include "serial/com_driver.h"

#include <cstdio>
#include <optional>

#include "base/text_windows.h"
#include "host/exit_chain.h"
#include "host/idle.h"
#include "serial/com_port.h"
#include "serial/line_watch.h"
#include "serial/serial_state.h"

SerialState Serial;

namespace {

ExitHandler previousExitHandler = nullptr;

bool PortAvailable(int port) {
    return PortNumbered(port) && port <= Serial.PortCount;
}

bool Installed(int port) {
    return PortNumbered(port) && Serial.Ports[port].IsrInstalled;
}

void PortError(int port, const char* what) {
    char line[80];
    std::snprintf(line, sizeof line, "\r\nError!  COM%d %s\n\r\n", port, what);
    ShowNotice(line);
}

}  // namespace

void ComOpen(int port, int baudCode, int parityCode, int stopBits, int dataBits) {
    if (!PortAvailable(port)) {
        PortError(port, "not available");
        return;
    }
    Com(*PortNumbered(port)).Program(baudCode, parityCode, stopBits, dataBits);
}

void InstallComIsr(int port) {
    if (Installed(port)) {
        PortError(port, "interrupt already installed");
        return;
    }
    if (!PortAvailable(port)) {
        PortError(port, "not available");
        return;
    }
    Com(*PortNumbered(port)).Start();
    SetLineService(ServiceComPorts);
    Serial.Ports[port].IsrInstalled = true;
}

void RemoveComIsr(int port) {
    if (!Installed(port)) {
        PortError(port, "interrupt is not installed");
        return;
    }
    Com(*PortNumbered(port)).Stop();
    Serial.Ports[port].IsrInstalled = false;
}

bool ComTakeChar(int port, uint8_t& c) {
    std::optional<Port> which = PortNumbered(port);
    if (!which) return false;
    ReportLineChange(*which);
    ComPort& com = Com(*which);
    if (com.Take(c)) return true;
    ServiceComPortsIfDue();
    ReportLineChange(*which);
    return com.Take(c);
}

uint8_t ComReadChar(int port) {
    uint8_t c = 0;
    while (!ComTakeChar(port, c)) WaitForEvents();
    return c;
}

bool ComCharReady() {
    return Com(Serial.ActivePort).Holds();
}

void ComExitHandler() {
    if (Serial.Ports[1].IsrInstalled) RemoveComIsr(1);
    if (Serial.Ports[2].IsrInstalled) RemoveComIsr(2);
    if (previousExitHandler) previousExitHandler();
}

void InstallComExitHandler() {
    previousExitHandler = InstallExitHandler(ComExitHandler);
}
