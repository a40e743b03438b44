// src/serial/com_driver.cpp — the interrupt-driven driver for COM1 and COM2
#include "serial/com_driver.h"

#include <cstdio>

#include "base/state.h"
#include "base/text_windows.h"
#include "host/exit_chain.h"
#include "host/hardware.h"
#include "host/idle.h"
#include "serial/line_watch.h"

namespace {

constexpr uint16_t PicCommand = 0x20;
constexpr uint16_t PicMask = 0x21;
constexpr uint8_t ReadInServiceCommand = 0x0B;
constexpr uint8_t EndOfInterrupt = 0x20;
constexpr uint8_t DivisorLatchAccess = 0x80;
constexpr uint8_t DtrRtsOut2 = 0x0B;
constexpr uint8_t ReceiveAndModemStatus = 0x09;

constexpr uint16_t Divisors[10] = {1047, 768, 384, 192, 96, 48, 24, 12, 6, 3};

InterruptHandler savedVectors[3] = {nullptr, nullptr, nullptr};
ExitHandler previousExitHandler = nullptr;

int VectorOf(int port) {
    return 13 - port;
}
uint8_t IrqBit(int port) {
    return port == 1 ? 0x10 : 0x08;
}
bool PortAvailable(int port) {
    return port >= 1 && port <= 2 && port <= State.PortCount;
}

void PortError(int port, const char* what) {
    char line[80];
    std::snprintf(line, sizeof line, "\r\nError!  COM%d %s\n\r\n", port, what);
    WriteInWindow(line);
}

void ClearDivisorLatch(const ComRegisters& r) {
    PortOut(r.LineControl, PortIn(r.LineControl) & static_cast<uint8_t>(~DivisorLatchAccess));
}

}  // namespace

void ComOpen(int port, int baudCode, int parityCode, int stopBits, int dataBits) {
    if (!PortAvailable(port)) {
        PortError(port, "not available");
        return;
    }
    const ComRegisters& r = ComRegs(port);
    uint16_t divisor = Divisors[baudCode >= 0 && baudCode <= 9 ? baudCode : 4];
    auto lineControl = static_cast<uint8_t>(((dataBits - 5) & 3) | ((stopBits - 1) & 1) << 2 |
                                            (parityCode & 7) << 3);
    DisableInterrupts();
    PortOut(r.ModemControl, 0);
    PortOut(r.LineControl, PortIn(r.LineControl) | DivisorLatchAccess);
    PortOut(r.DivisorLow, static_cast<uint8_t>(divisor & 0xFF));
    PortOut(r.DivisorHigh, static_cast<uint8_t>(divisor >> 8));
    PortOut(r.LineControl, lineControl);
    PortOut(r.ModemControl, DtrRtsOut2);
    EnableInterrupts();
}

void InstallComIsr(int port) {
    if (port >= 1 && port <= 2 && State.Ports[port].IsrInstalled) {
        PortError(port, "interrupt already installed");
        return;
    }
    if (!PortAvailable(port)) {
        PortError(port, "not available");
        return;
    }
    SerialPortState& p = State.Ports[port];
    const ComRegisters& r = ComRegs(port);
    DisableInterrupts();
    p.RingTail = 0;
    p.RingHead = 0;
    p.CarrierDetect = (PortIn(r.ModemStatus) & 0x80) != 0;
    ClearDivisorLatch(r);
    PortOut(r.InterruptEnable, 0);
    PortIn(r.LineStatus);
    PortIn(r.ReceiveBuffer);
    savedVectors[port] = GetInterruptVector(VectorOf(port));
    SetInterruptVector(VectorOf(port), ComIsr);
    p.IsrInstalled = true;
    PortOut(PicMask, PortIn(PicMask) & static_cast<uint8_t>(~IrqBit(port)));
    ClearDivisorLatch(r);
    PortOut(r.InterruptEnable, ReceiveAndModemStatus);
    PortOut(r.ModemControl, DtrRtsOut2);
    EnableInterrupts();
}

void RemoveComIsr(int port) {
    if (port < 1 || port > 2 || !State.Ports[port].IsrInstalled) {
        PortError(port, "interrupt is not installed");
        return;
    }
    const ComRegisters& r = ComRegs(port);
    DisableInterrupts();
    // The mask keeps the port's interrupt off from now on, whatever it was before install.
    PortOut(PicMask, PortIn(PicMask) | IrqBit(port));
    ClearDivisorLatch(r);
    PortOut(r.InterruptEnable, 0);
    PortOut(r.ModemControl, 0);
    SetInterruptVector(VectorOf(port), savedVectors[port]);
    State.Ports[port].IsrInstalled = false;
    EnableInterrupts();
}

void ComIsr() {
    PortOut(PicCommand, ReadInServiceCommand);
    int port = 3 - ((PortIn(PicCommand) & 0x18) >> 3);
    if (port == 1 || port == 2) {
        SerialPortState& p = State.Ports[port];
        const ComRegisters& r = ComRegs(port);
        switch (PortIn(r.InterruptIdent) & 6) {
            case 0:
                p.CarrierDetect = (PortIn(r.ModemStatus) & 0x80) != 0;
                break;
            case 4: {
                ClearDivisorLatch(r);
                auto next = static_cast<uint16_t>((p.RingTail + 1) % RingSize);
                uint8_t c = PortIn(r.ReceiveBuffer);
                // A full ring drops the character: the reader is 1024 behind.
                if (next == p.RingHead) break;
                p.Ring[p.RingTail] = c;
                p.RingTail = next;
                break;
            }
            default:
                break;
        }
    }
    PortOut(PicCommand, EndOfInterrupt);
}

bool ComTakeChar(int port, uint8_t& c) {
    ReportLineChange(port);
    SerialPortState& p = State.Ports[port == 2 ? 2 : 1];
    DisableInterrupts();
    bool ready = p.RingHead != p.RingTail;
    if (ready) {
        c = p.Ring[p.RingHead];
        p.RingHead = static_cast<uint16_t>((p.RingHead + 1) % RingSize);
    }
    EnableInterrupts();
    return ready;
}

uint8_t ComReadChar(int port) {
    uint8_t c = 0;
    while (!ComTakeChar(port, c)) WaitForEvents();
    return c;
}

bool ComCharReady() {
    const SerialPortState& p = State.Ports[State.ActivePort == 2 ? 2 : 1];
    return p.RingHead != p.RingTail;
}

void ComExitHandler() {
    if (State.Ports[1].IsrInstalled) RemoveComIsr(1);
    if (State.Ports[2].IsrInstalled) RemoveComIsr(2);
    if (previousExitHandler) previousExitHandler();
}

void InstallComExitHandler() {
    previousExitHandler = InstallExitHandler(ComExitHandler);
}
