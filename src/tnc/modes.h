// src/tnc/modes.h — switching the TNC between its operating modes
#pragma once

#include "tnc/mode.h"

// At shutdown the VHF Packet set-up leaves the TNC's monitor off.
void ModeAction(ModeActionCode code, bool shuttingDown = false);
// The set-up of the keyboard mode the TNC is in, again; nothing in the packet modes and
// AM/NAVTEX.
void ReenterMode();
// Out of the mode the TNC is in to its command prompt, by the rule of the mode now on: in
// packet the Ctrl-C alone, elsewhere Ctrl-C X and the wait for the prompt.
void ForceCommandMode();
