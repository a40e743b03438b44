// src/base/history.cpp — the receive history, the last 90 lines of received text
#include "base/history.h"

#include <algorithm>

#include "text/control_chars.h"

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

void RememberNotice(std::string_view notice) {
    auto isLineEnd = [](char c) { return c == CarriageReturn || c == LineFeed; };
    while (!notice.empty() && isLineEnd(notice.front())) notice.remove_prefix(1);
    while (!notice.empty() && isLineEnd(notice.back())) notice.remove_suffix(1);
    // A stored line is a blank, its text and its carriage return, as received lines are.
    constexpr std::size_t Room = 78;
    Text<80> filling = RxHistory.ReviewBuffer[RxHistory.ReviewLine];
    while (!notice.empty()) {
        Text<80>& line = RxHistory.ReviewBuffer[RxHistory.ReviewLine];
        std::size_t part = std::min(Room, notice.size());
        line = " ";
        line.append(notice.substr(0, part));
        line.push(CarriageReturn);
        notice.remove_prefix(part);
        AdvanceHistoryLine();
    }
    RxHistory.ReviewBuffer[RxHistory.ReviewLine] = filling;
}
