// src/host/hardware.h — the PC hardware the port driver programs: I/O ports, interrupts,
// vectors and the BIOS equipment word. Behind it stands an emulation of two 8250 UARTs and the
// 8259 mask whose lines are the host's serial devices.
#pragma once

#include <cstdint>

using InterruptHandler = void (*)();

uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);

// Interrupts are delivered only while enabled: on EnableInterrupts and in the idle wait,
// never inside a disabled section.
void DisableInterrupts();
void EnableInterrupts();
bool InterruptsEnabled();

InterruptHandler GetInterruptVector(int number);
void SetInterruptVector(int number, InterruptHandler handler);

uint16_t EquipmentWord();  // bits 9-11: the number of serial ports

// Takes what has reached the host lines into the UARTs' staging queues (always, up to their
// size, in one read a line) and, when interrupts are enabled, delivers what is due (received
// bytes at the wire's pace, carrier changes) as interrupts. The waits call it after blocking.
void ServiceInterrupts();
// Whether the emulation would take more input from this port's line now (its staging queue
// has room and reading is not deferred): the idle wait polls only those lines, so that it
// never spins on unread input.
bool SerialWantsInput(int port);
// Whether the device behind a port's line is there, as the emulation last saw it: false from
// when it has gone away until one is back at its place (then set to the programmed line
// settings). A port without a line counts as present: it was never there to go.
bool LinePresent(int port);
// While on, the lines are left unread (the idle wait while the next frame is not due); the
// next ServiceInterrupts reads them. Bytes read then reach the chips at the wire's pace from
// the last read before the deferral began, never earlier.
void DeferSerialInput(bool on);
// Microseconds until the next byte already waiting on a line is due at the wire's pace; -1
// when none is waiting.
int64_t MicrosToNextArrival();

// Attaches the host lines (null: device not opened) and resets the emulated chips.
void ResetHardware();
