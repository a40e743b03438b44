// tools/tncsim/hf_mode_table.h — the device's HF data modes: the command that enters each, its
// banner, its pace on the air, and the world's name of what it carries.
#pragma once

#include <string_view>

#include "command_table.h"
#include "sim_tnc.h"
#include "world.h"

namespace tncsim {

struct HfModeInfo {
    TncMode mode;
    Command setUp;
    std::string_view banner;  // between the dashes of "-RTTY 45-", before the speed
    AirMode air;
    // The speed in the banner, which sets the pace on the air; none where the pace is fixed.
    int SimTnc::*speed = nullptr;
    // The speed the command's argument sets, and a Ctrl-C 0 goes back to.
    int SimTnc::*typedSpeed = nullptr;
    // With a speed: the speed that carries one character a second (RTTY sends 7.5 bits a
    // character, ASCII 11, and CW at W words a minute sends 5 W characters a minute).
    double speedPerCharacter = 0;
    // Without one: AMTOR moves three characters in 450 ms.
    double charactersPerSecond = 0;
    bool speedByDigits = false;  // Ctrl-C 1-9 step the speed through the table
    bool smallLetters = false;   // Baudot, AMTOR and Morse know no small letters
    bool receiveOnly = false;
};

// The mode's entry; none in command and converse mode.
const HfModeInfo* HfMode(TncMode mode);
// The mode a command enters; none for the other commands.
const HfModeInfo* HfModeSetUpBy(Command command);
bool IsHfMode(TncMode mode);

// The speeds Ctrl-C 1 to 9 give, in baud.
inline constexpr int SpeedSteps[] = {45, 50, 57, 75, 100, 110, 150, 200, 300};

}  // namespace tncsim
