// src/tnc/command_lines.h — runs of command lines to the TNC, each echoed in the transmit window
#pragma once

#include <string_view>

// Each line goes to the TNC with a carriage return, then the pause, then the line and a line
// end appear at the transmit window's cursor (control characters as they are), and the window
// scrolls as it fills. The cursor is back where it was afterwards.
void SendCommandLines(const std::string_view* lines, int count, int pauseMillis);
