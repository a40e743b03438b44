// src/base/history.cpp — the receive history, the last 90 lines of received text
#include "base/history.h"

void AppendToHistory(char c) {
    RxHistory.ReviewBuffer[RxHistory.ReviewLine].push(c);
}

void AdvanceHistoryLine() {
    if (RxHistory.ReviewLine < ReviewLines) {
        ++RxHistory.ReviewLine;
        return;
    }
    for (int line = 1; line < ReviewLines; ++line)
        RxHistory.ReviewBuffer[line] = RxHistory.ReviewBuffer[line + 1];
    RxHistory.ReviewBuffer[ReviewLines] = " ";
}
