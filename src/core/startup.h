// src/core/startup.h — the program from its first step to its last
#pragma once

#include <string_view>

#include "text/text.h"

// Start-up, the main loop and shutdown; returns the exit code. The host services are in place
// and the parameters are the program's own (M, N, MN, NM).
int ProgramMain(int parameterCount, const char* const* parameters);
// Its two halves around the main loop. StartProgram is false when TMARK.SYS is missing: the
// program then ends at once, without having touched a port.
bool StartProgram(int parameterCount, const char* const* parameters);
void ShutDownProgram();

// Steps of StartProgram, in its order; the test rig starts the program through the same ones.
// Every part of the program afresh: the state parts, the window kit, the key reader (with the
// mouse the host has) and the line field.
void StartParts();
// The host's serial lines opened, the devices TMARK.SYS leads to, and the ports started afresh
// on them and counted.
void TakeSerialLines();
// The ports' exit handler in place, then each port the machine has programmed with its settings
// and receiving; a machine without a port says so.
void OpenPorts();

// The parameters M and N (also MN or NM, in either case) into Monochrome and SkipTitle; then
// the colour set they choose, the console's background among them.
void ReadParameters(int count, const char* const* parameters);
void ChooseColours();

void TitleScreen();
// The moment of the start for the TNC's clock: TncDate YYMMDD and TncTime HHMMSS.
struct TncDateTime {
    Text<6> TncDate;
    Text<6> TncTime;
};
TncDateTime DateTimeTexts();
