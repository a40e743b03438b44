// src/core/dispatch.h — every key the operator presses: to the TNC, or to its action
#pragma once

#include <cstdint>

// What became of a key: its text (or its action's) went to the TNC, or a text met a
// transmitter that took nothing for its time-out.
enum class KeyOutcome { Sent, TncTimedOut };

// Reads one key and performs its action. The cursor stands at the transmit position.
KeyOutcome DispatchKey();
// The action bound to an extended key (0 followed by this scan code).
void DispatchExtendedKey(uint8_t scanCode);
