// src/host/device_candidates.h — the serial devices of this machine a station may be on
#pragma once

#include "core/text.h"

// The devices that exist, each once, by its stable name where it has one: the links of
// /dev/serial/by-id (an adapter keeps its name there whatever order it was plugged in), then
// the USB and ACM devices no such link stands for, then /dev/ttyS0 and /dev/ttyS1. At most max
// of them go into paths; returns how many did. A test gives a folder of its own for /dev.
int FindDeviceCandidates(Text<255>* paths, int max, const char* devices = "/dev");
