// src/tnc/tnc_state.h — the mode the TNC is in and its settings in each mode
#pragma once

#include <cstdint>
#include <optional>

#include "text/text.h"
#include "tnc/mode.h"

// Only tnc/ changes these: the mode switch, the speed keys, the mode settings and the packet
// options; the status line shows them, every sender asks which mode is on, and the features
// that must follow a change hear of it through the TNC's notices.
struct TncState {
    Mode ModeName = Mode::VhfPacket;
    std::optional<Mode> TncMode;  // none until the first mode action has run to its end
    TxRx TxRxState = TxRx::Receive;
    Text<8> StatusTag{"[Every]"};
    Text<8> MonitorLabel{"[Every]"};
    Text<4> RttySpeed{"45  "};
    Text<4> AsciiSpeed{"110 "};
    int16_t CwWpm = 13;
    Text<4> CwSpeed{"13  "};
    Text<5> RttyShift{"170  "};
    Text<5> AsciiShift{"170  "};
    Text<5> AmtorShift{"170  "};
    int16_t RttySpeedStep = 1;
    int16_t AsciiSpeedStep = 6;
    int16_t RttyShiftStep = 1;
    int16_t AsciiShiftStep = 1;
    int16_t AmtorShiftStep = 1;
    bool Inverted = false;
    bool LowTone = false;
    bool Usos = true;
    bool TimeStamp = false;
    bool BeaconOn = false;
    bool DxFlag = false;
    bool BeaconFilter = false;  // the monitor filter shows the beacons, mail notices among them
};

extern TncState Tnc;

// The TNC's part afresh, with no feature following it yet.
void StartTnc();
