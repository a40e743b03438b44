// src/host/linux_terminal.h — the user's terminal on Linux: video memory painted with curses,
// keys decoded from the terminal's input bytes
#pragma once

#include <cstdint>

#include "host/display.h"
#include "host/keyboard.h"
#include "host/mouse.h"

// Takes the terminal (raw input, no echo, colours); false when standard input is no terminal.
bool OpenLinuxTerminal();
// Gives the terminal back as it was. Safe more than once, from exit handlers and signals.
void CloseLinuxTerminal();

Display& LinuxDisplay();
Keyboard& LinuxKeyboard();
// The terminal's mouse reports (xterm's any-movement tracking in the SGR form).
Mouse& LinuxMouse();

// For the idle wait: the descriptor to poll for key bytes (-1: none), the call to make when it
// is readable (reads what is there without blocking), and when a waiting lone Escape or a
// cut-off sequence turns into keys (TheClock() micros, -1: nothing waits).
int TerminalInputFd();
void TerminalInputReady();
int64_t TerminalInputDeadline();

// For the fatal signals, which may strike anywhere: the terminal's settings as the program
// found them (recorded before OpenLinuxTerminal) and the control strings that undo its modes
// (worked out after it: attributes, cursor, keypad, the alternate screen), so that
// RestoreTerminalAfterSignal gives the terminal back with tcsetattr(2) and write(2) alone.
void RecordTerminalModes();
void RecordTerminalReset();
void RestoreTerminalAfterSignal();  // async-signal-safe
