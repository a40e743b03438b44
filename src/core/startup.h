// src/core/startup.h — the program from its first step to its last
#pragma once

#include <cstddef>
#include <string_view>

// Start-up, the main loop and shutdown; returns the exit code. The host services are in place
// and the parameters are the program's own (M, N, MN, NM).
int ProgramMain(int parameterCount, const char* const* parameters);
// Its two halves around the main loop. StartProgram is false when TMARK.SYS is missing: the
// program then ends at once, without having touched a port.
bool StartProgram(int parameterCount, const char* const* parameters);
void ShutDownProgram();

// The parameters M and N (also MN or NM, in either case) into Monochrome and SkipTitle; then
// the colour set they choose, the console's background among them.
void ReadParameters(int count, const char* const* parameters);
void ChooseColours();

void TitleScreen();
void DateTimeTexts();  // TncDate YYMMDD and TncTime HHMMSS, from the clock

// A line to show in the receive window once the screen is drawn (a device that could not be
// opened, say). Kept in a small fixed table; the rest are dropped. A notice keeps its whole
// text, over as many rows as it needs: room for a device's path of 1023 characters and the
// reason it could not be opened.
constexpr std::size_t StartupNoticeLength = 1400;
void AddStartupNotice(std::string_view line);
