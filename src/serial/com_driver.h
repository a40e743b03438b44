// src/serial/com_driver.h — the driver's operations on COM1 and COM2, over their ports
#pragma once

#include <cstdint>

// Programs a port's line settings; a port the machine does not have says so.
void ComOpen(int port, int baudCode, int parityCode, int stopBits, int dataBits);
// Starts and stops a port receiving into its ring; the PC's names for it, and its messages.
void InstallComIsr(int port);
void RemoveComIsr(int port);
uint8_t ComReadChar(int port);  // waits as long as it takes
bool ComCharReady();            // the active port's ring holds a character
// Takes the next character of a port's ring; false when it is empty. The device behind the
// port going away or coming back is reported first, in its order with the text
// (ReportLineChange). A loop that takes from an empty ring without waiting still has the lines
// read.
bool ComTakeChar(int port, uint8_t& c);
void ComExitHandler();
// Puts ComExitHandler in front of the exit chain.
void InstallComExitHandler();
