// src/host/terminal/capabilities.h — the capabilities of the terminal taken, from terminfo
#pragma once

// A capability string without its delays, or null when the terminal has none.
const char* Capability(const char* name);
bool Flag(const char* name);
