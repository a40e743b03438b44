// src/core/terminal_state.h — every part of the program's state, started afresh together
#pragma once

// Gives every variable of every part its start value; the features' parts are started by their
// owners, which register there what they follow of the features below them.
void ResetTerminalState();
