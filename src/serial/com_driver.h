// src/serial/com_driver.h — the driver's operations on COM1 and COM2, over their ports
#pragma once

#include "host/port.h"
#include "serial/port_event.h"

// Programs a port's line settings; a port the machine does not have says so.
void ComOpen(Port port, int baudCode, int parityCode, int stopBits, int dataBits);
// Starts and stops a port receiving into its ring; the PC's names for it, and its messages.
void InstallComIsr(Port port);
void RemoveComIsr(Port port);
bool ComCharReady();  // the active port's stream holds something to take
// Takes the next event of a port's stream, in the order it came (ComPort::Take); false when
// nothing waits. A loop that takes from an empty stream without waiting still has the lines
// read.
bool ComTake(Port port, PortEvent& event);
void ComExitHandler();
// Puts ComExitHandler in front of the exit chain.
void InstallComExitHandler();
