// src/serial/com_driver.h — the interrupt-driven driver for COM1 and COM2
#pragma once

#include <cstdint>

constexpr uint16_t Com1Base = 0x3F8;
constexpr uint16_t Com2Base = 0x2F8;

// The addresses of one port's registers.
struct ComRegisters {
    uint16_t TransmitHolding, ReceiveBuffer, DivisorLow, DivisorHigh, InterruptEnable,
        InterruptIdent, LineControl, ModemControl, LineStatus, ModemStatus;
};
constexpr ComRegisters ComRegisterTable[3] = {
    {},
    {Com1Base, Com1Base, Com1Base, Com1Base + 1, Com1Base + 1, Com1Base + 2, Com1Base + 3,
     Com1Base + 4, Com1Base + 5, Com1Base + 6},
    {Com2Base, Com2Base, Com2Base, Com2Base + 1, Com2Base + 1, Com2Base + 2, Com2Base + 3,
     Com2Base + 4, Com2Base + 5, Com2Base + 6},
};
// The register table of port 1 or 2 (any other number gives COM2's).
inline const ComRegisters& ComRegs(int port) {
    return ComRegisterTable[port == 1 ? 1 : 2];
}

void ComOpen(int port, int baudCode, int parityCode, int stopBits, int dataBits);
void InstallComIsr(int port);
void RemoveComIsr(int port);
void ComIsr();
uint8_t ComReadChar(int port);  // waits as long as it takes
bool ComCharReady();            // the active port's ring holds a character
// Takes the next character of a port's ring with interrupts disabled; false when it is empty.
// The device behind the port going away or coming back is reported first, in its order with
// the text (ReportLineChange).
bool ComTakeChar(int port, uint8_t& c);
void ComExitHandler();
// Puts ComExitHandler in front of the exit chain.
void InstallComExitHandler();
