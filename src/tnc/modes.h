// src/tnc/modes.h — switching the TNC between its operating modes
#pragma once

#include <optional>

#include "tnc/mode.h"

// At shutdown the VHF Packet set-up leaves the TNC's monitor off.
void ModeAction(ModeActionCode code, bool shuttingDown = false);
// The set-up of a keyboard mode again, the one the TNC is in (Tnc.TncMode) or the one the
// status line shows after a pause in command mode; nothing in the packet modes, AM/NAVTEX, or
// before the first set-up.
void ReenterMode(std::optional<Mode> mode);
// Out of the mode the TNC is in to its command prompt, by the rule of the mode now on: in
// packet the Ctrl-C alone, elsewhere Ctrl-C X and the wait for the prompt.
void ForceCommandMode();
