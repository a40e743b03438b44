// src/tnc/menus.h — the mode and monitor menus, and the key reading of every menu
#pragma once

#include <string_view>

void ModeMenu();     // F2: one of the eight modes
void MonitorMenu();  // Alt-R: the packet monitor filter
// Reads keys until one of the given characters arrives, and gives it; every other key, an
// extended one with its scan code, is ignored without a sound.
char ReadMenuKey(std::string_view accepted);
