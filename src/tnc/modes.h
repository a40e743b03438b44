// src/tnc/modes.h — switching the TNC between its operating modes
#pragma once

// 1 RTTY, 2 AMTOR FEC, 3 AMTOR ARQ, 4 ASCII, 5 CW, 6 VHF Packet set-up, 7 HF Packet set-up,
// 8 receive, 9 AM/NAVTEX, 10 transmit, 11 delay receive.
void ModeAction(int code);
// The set-up of the keyboard mode the TNC is in, again; nothing in the packet modes and
// AM/NAVTEX.
void ReenterMode();
bool IsPacketMode();  // the mode's name contains "Packet"
