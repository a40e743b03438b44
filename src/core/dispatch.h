// src/core/dispatch.h — every key the operator presses: to the TNC, or to its action
#pragma once

#include <cstdint>

// Reads one key and performs its action. The cursor stands at the transmit position.
void DispatchKey();
// The action bound to an extended key (0 followed by this scan code).
void DispatchExtendedKey(uint8_t scanCode);
