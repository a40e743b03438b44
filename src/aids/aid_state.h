// src/aids/aid_state.h — the other station, the auto-CQ and the message slots
#pragma once

#include <array>
#include <cstdint>

#include "text/text.h"

constexpr int MessageSlotCount = 9;

// Only aids/ changes these; the status line shows the call, the auto-CQ and the message file's
// name. The part follows the TNC (a switch to receive ends an auto-CQ, a mode chosen from the
// menu forgets the other station) and the mail pick-up (a mailbox header names the station).
struct AidState {
    Text<40> TheirCall;
    Text<40> TheirSelcal;
    // The serial number the last "#" or "!" sent, and the call it went to: the exchange the
    // station log proposes as sent to that call.
    Text<40> SerialSentTo;
    int32_t SerialSent = 0;
    bool AutoCqListen = false;
    bool AutoCqActive = false;
    int16_t AutoCqCount = 0;
    std::array<Text<80>, MessageSlotCount + 1> MessageSlots{};  // slots 1 to 9
    Text<12> MsgFileName;
};

extern AidState Aids;

// The aids' part afresh, following the TNC and the mail pick-up; after StartFiles.
void StartAids();
