// src/aids/aid_state.h — the other station, the auto-CQ and the message slots
#pragma once

#include <array>
#include <cstdint>

#include "text/text.h"

constexpr int MessageSlotCount = 9;

// The operating aids keep these; the status line shows the call, the auto-CQ and the message
// file's name, and a switch of mode ends an auto-CQ.
struct AidState {
    Text<40> TheirCall;
    Text<40> TheirSelcal;
    bool AutoCqListen = false;
    bool AutoCqActive = false;
    int16_t AutoCqCount = 0;
    std::array<Text<80>, MessageSlotCount + 1> MessageSlots{};  // slots 1 to 9
    Text<12> MsgFileName;
};

extern AidState Aids;

// The aids' part afresh, following the TNC and the mail pick-up; after StartFiles.
void StartAids();
