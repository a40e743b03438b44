// src/tnc/mode.h — the TNC's operating modes and what each of them asks of the program
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "text/text.h"

struct TncState;

// The modes the program switches the TNC to, in the order of the mode menu.
enum class Mode { Rtty, AmtorFec, AmtorArq, Ascii, Cw, VhfPacket, HfPacket, Navtex };

// What ModeAction does: set up a mode, or switch between receive and transmit within it. The
// numbers are the action codes; code 8 is the switch to receive, so NAVTEX's set-up is code 9.
enum class ModeActionCode {
    Rtty = 1,
    AmtorFec = 2,
    AmtorArq = 3,
    Ascii = 4,
    Cw = 5,
    VhfPacket = 6,
    HfPacket = 7,
    Receive = 8,
    Navtex = 9,
    Transmit = 10,
    DelayReceive = 11,
};

// Whether the TNC is sending or receiving in its mode.
enum class TxRx { Receive, Transmit };

// One mode, as the program treats it.
struct ModeTraits {
    Mode mode;
    std::string_view name;      // as the status line shows it
    std::string_view menuText;  // its line in the mode menu, after the digit
    ModeActionCode setUp;
    bool packet = false;
    // Mark and space: the invert and low-tone keys, the "[Inv]" and "[L]" fields and the shift
    // step belong to these modes only.
    bool tones = false;
    // The HF modes typed at the keyboard, set up again after a setting of theirs has changed;
    // the packet modes keep their settings and NAVTEX only receives.
    bool keyboard = false;
    // The speed as the status line shows it: the mode's speed text in the state, or a fixed
    // text where the mode has none; the speed step is the index into the speed table that the
    // arrow keys move, where the mode steps by the table.
    Text<4> TncState::*speed = nullptr;
    std::string_view fixedSpeed = {};
    int16_t TncState::*speedStep = nullptr;
    // The shift text and its index into the shift table, in the modes that have a shift.
    Text<5> TncState::*shift = nullptr;
    int16_t TncState::*shiftStep = nullptr;
};

std::span<const ModeTraits> AllModes();  // in the order of the mode menu
const ModeTraits& Traits(Mode mode);
std::string_view DisplayName(Mode mode);  // "RTTY", "AMTOR FEC", ... "VHF Packet", "AM/NAVTEX"
bool IsPacket(Mode mode);
bool HasTones(Mode mode);  // mark and space: RTTY, ASCII and the AMTOR modes
bool IsPacketMode();       // the mode now on, ModeName
// The mode that an action code sets up; none for the switches between receive and transmit.
std::optional<Mode> ModeSetUpBy(ModeActionCode code);

std::string_view DisplayName(TxRx state);  // "Receive" or "Transmit"
