// src/aids/aid_state.cpp — the other station, the auto-CQ and the message slots
#include "aids/aid_state.h"

#include <string_view>

#include "base/screen_layout.h"
#include "files/mail.h"
#include "tnc/tnc_notices.h"

AidState Aids;

namespace {

// A switch to receive ends the auto-CQ and its listen; the end of a transmission during one
// leaves a blank for a call; a mode chosen from the menu forgets the other station.
void FollowTncChange(TncChange change) {
    switch (change) {
        case TncChange::Receive:
            if (Aids.AutoCqListen) {
                WriteStatusAt(CallField, "               ");
                Aids.AutoCqCount = 0;
                Aids.AutoCqListen = false;
            }
            if (Aids.AutoCqActive) {
                Aids.AutoCqCount = 0;
                Aids.AutoCqActive = false;
            }
            break;
        case TncChange::DelayedReceive:
            if (Aids.AutoCqActive) Aids.TheirCall = " ";
            break;
        case TncChange::ModeChosen:
            Aids.TheirCall.clear();
            break;
        case TncChange::MonitorFilter:
            break;
    }
}

// The station a monitored mailbox header names is the other station, and none once the pick-up
// is armed again.
void TakeMailStation(std::string_view call) {
    Aids.TheirCall = call;
}

}  // namespace

void StartAids() {
    Aids = AidState{};
    FollowTnc(FollowTncChange);
    FollowMailStation(TakeMailStation);
}
