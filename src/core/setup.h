// src/core/setup.h — the set-up dialog of a first start: a TMARK.SYS for this directory
#pragma once

#include <string_view>

#include "text/text.h"

// The serial devices the operator may choose from, as the dialog lists them (by number).
constexpr int SetupDeviceMax = 5;
struct DeviceList {
    int Count = 0;
    Text<255> Paths[SetupDeviceMax];
};

struct SetupResult {
    int ExitCode;       // 0: TMARK.SYS written; 1: left without writing
    Text<240> Message;  // a line for standard error, saying what was done
};

// Asks full screen for what a first start needs (own call, SELCAL, COM port and its device,
// the KAM's speed, CQ lines, listen time, CW speed) and writes TMARK.SYS in the current
// directory, and the port's device in TMARK.DEV beside it. A TMARK.SYS that exists gives the
// start values and is replaced only after the operator confirms it. Esc leaves without writing.
// The parameters are the program's own (M for the monochrome colours). A rig given (--rig
// HOST:PORT) is kept in TMARK.DEV too, as its RIG= line; none leaves that line as it is.
SetupResult RunSetup(int parameterCount, const char* const* parameters, const DeviceList& devices,
                     std::string_view rig = {});
