// src/host/terminal/linux_terminal.h — the user's terminal on Linux: video memory painted in
// frames, keys decoded from the terminal's input bytes
#pragma once

#include <cstdint>

#include "host/display.h"
#include "host/keyboard.h"
#include "host/mouse.h"
#include "host/polled_input.h"

// Takes the terminal (raw input, no echo, colours); false when standard input is no terminal,
// or TERM names no terminal that can address its cursor: TerminalRefusal() then says which.
bool OpenLinuxTerminal();
const char* TerminalRefusal();
// Gives the terminal back as it was. Safe more than once, from exit handlers and signals.
void CloseLinuxTerminal();

Display& LinuxDisplay();
Keyboard& LinuxKeyboard();
// The terminal's mouse reports (xterm's any-movement tracking in the SGR form).
Mouse& LinuxMouse();

// The key bytes for the idle wait: none to poll while the key queue is full.
PolledInput& LinuxTerminalInput();

// For the fatal signals, which may strike anywhere: the terminal's settings as the program
// found them (recorded before OpenLinuxTerminal) and the control strings that undo its modes
// (worked out after it: attributes, cursor, keypad, the alternate screen), so that
// RestoreTerminalAfterSignal gives the terminal back with tcsetattr(2) and write(2) alone.
void RecordTerminalModes();
void RecordTerminalReset();
void RestoreTerminalAfterSignal();  // async-signal-safe
