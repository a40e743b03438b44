// src/core/state.cpp — the one set of program-wide variables
#include "core/state.h"

TerminalState State;

void ResetTerminalState() {
    State = TerminalState{};
}
