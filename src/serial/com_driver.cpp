// src/serial/com_driver.cpp — the driver's operations on COM1 and COM2, over their ports
#include "serial/com_driver.h"

#include <cstdio>

#include "base/text_windows.h"
#include "host/exit_chain.h"
#include "host/idle.h"
#include "serial/com_port.h"
#include "serial/serial_state.h"

namespace {

ExitHandler previousExitHandler = nullptr;

bool PortAvailable(Port port) {
    return Number(port) <= Serial.PortCount;
}

void PortError(Port port, const char* what) {
    char line[80];
    std::snprintf(line, sizeof line, "\r\nError!  COM%d %s\n\r\n", Number(port), what);
    ShowNotice(line);
}

}  // namespace

void ComOpen(Port port, int baudCode, int parityCode, int stopBits, int dataBits) {
    if (!PortAvailable(port)) {
        PortError(port, "not available");
        return;
    }
    Com(port).Program(baudCode, parityCode, stopBits, dataBits);
}

void InstallComIsr(Port port) {
    if (Serial.Ports[port].IsrInstalled) {
        PortError(port, "interrupt already installed");
        return;
    }
    if (!PortAvailable(port)) {
        PortError(port, "not available");
        return;
    }
    Com(port).Start();
    SetLineService(ServiceComPorts);
    Serial.Ports[port].IsrInstalled = true;
}

void RemoveComIsr(Port port) {
    if (!Serial.Ports[port].IsrInstalled) {
        PortError(port, "interrupt is not installed");
        return;
    }
    Com(port).Stop();
    Serial.Ports[port].IsrInstalled = false;
}

bool ComTake(Port port, PortEvent& event) {
    ComPort& com = Com(port);
    if (com.Take(event)) return true;
    ServiceComPortsIfDue();
    return com.Take(event);
}

bool ComCharReady() {
    return Com(Serial.ActivePort).Holds();
}

void ComExitHandler() {
    for (Port port : AllPorts)
        if (Serial.Ports[port].IsrInstalled) RemoveComIsr(port);
    if (previousExitHandler) previousExitHandler();
}

void InstallComExitHandler() {
    // Installed again, it keeps the handler it hands over to: handing over to itself would
    // never end.
    ExitHandler previous = InstallExitHandler(ComExitHandler);
    if (previous != ComExitHandler) previousExitHandler = previous;
}
