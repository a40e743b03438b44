// src/base/history.cpp — the receive history, the last 90 lines of received text
#include "base/history.h"

#include "base/state.h"

void AppendToHistory(char c) {
    State.ReviewBuffer[State.ReviewLine].push(c);
}

void AdvanceHistoryLine() {
    if (State.ReviewLine < ReviewLines) {
        ++State.ReviewLine;
        return;
    }
    for (int line = 1; line < ReviewLines; ++line)
        State.ReviewBuffer[line] = State.ReviewBuffer[line + 1];
    State.ReviewBuffer[ReviewLines] = " ";
}
