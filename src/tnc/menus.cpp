// src/tnc/menus.cpp — the mode, monitor and help menus
#include "tnc/menus.h"

// Filled in as the feature lands; until then the key or check does nothing.
void HelpScreen() {}
void ModeMenu() {}
void MonitorMenu() {}
