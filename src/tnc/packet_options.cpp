// src/tnc/packet_options.cpp — packet station options
#include "tnc/packet_options.h"

// Filled in as the feature lands; until then the key or check does nothing.
void ToggleBeacon() {}
void ToggleTimeStamp() {}
void ShowHeardList() {}
void SetMonitorFilter(char) {}
