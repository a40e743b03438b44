// src/serial/com_driver.h — the interrupt-driven driver for COM1 and COM2
#pragma once

#include <cstdint>

constexpr uint16_t Com1Base = 0x3F8;
constexpr uint16_t Com2Base = 0x2F8;

void ComOpen(int port, int baudCode, int parityCode, int stopBits, int dataBits);
void InstallComIsr(int port);
void RemoveComIsr(int port);
void ComIsr();
uint8_t ComReadChar(int port);  // waits as long as it takes
bool ComCharReady();            // the active port's ring holds a character
// Takes the next character of a port's ring with interrupts disabled; false when it is empty.
bool ComTakeChar(int port, uint8_t& c);
void ComExitHandler();
// Puts ComExitHandler in front of the exit chain.
void InstallComExitHandler();
