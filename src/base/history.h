// src/base/history.h — the receive history, the last 90 lines of received text
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "text/text.h"

constexpr int ReviewLines = 90;

// Lines 1 (oldest) to 90; ReviewLine is the one being filled.
struct ReceiveHistory {
    std::array<Text<80>, ReviewLines + 1> ReviewBuffer{};
    int16_t ReviewLine = 1;
};

extern ReceiveHistory RxHistory;

// The receive history as the main loop keeps it: a character joins the line being filled (what
// passes 80 characters is dropped); after a carriage return the next line is filled, and past
// line 90 the oldest line goes. The operations that read the receive stream themselves use them
// too.
void AppendToHistory(char c);
void AdvanceHistoryLine();
// A notice of the program's own (a file that failed, a line gone, a time-out) joins the history
// as lines of its own, without the line ends around it, in front of the received line being
// filled: the review finds it after the window has scrolled it away.
void RememberNotice(std::string_view notice);
