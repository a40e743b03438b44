// src/base/state.cpp — the one set of program-wide variables
#include "base/state.h"

TerminalState State;

void ResetTerminalState() {
    State = TerminalState{};
}
