// src/serial/port_dialog.cpp — the port parameters dialog
#include "serial/port_dialog.h"

// Filled in as the feature lands; until then the key or check does nothing.
void PortDialog(int) {}
