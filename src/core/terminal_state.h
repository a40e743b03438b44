// src/core/terminal_state.h — every part of the program's state, started afresh together
#pragma once

// Gives every variable of every part its start value.
void ResetTerminalState();
