// src/tnc/modes.h — switching the TNC between its operating modes
#pragma once

#include "base/mode.h"

void ModeAction(ModeActionCode code);
// The set-up of the keyboard mode the TNC is in, again; nothing in the packet modes and
// AM/NAVTEX.
void ReenterMode();
