// src/tnc/modes.cpp — switching the TNC between its operating modes
#include "tnc/modes.h"

// Filled in as the feature lands; until then the key or check does nothing.
void ModeAction(int) {}
void ReenterMode() {}
