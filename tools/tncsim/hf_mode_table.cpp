// tools/tncsim/hf_mode_table.cpp
#include "hf_mode_table.h"

namespace tncsim {
namespace {

using S = SimTnc;

// The speeds are pointers to members, so one table serves any SimTnc. RTTY and ASCII keep the
// working speed apart from the typed one, which lets a Ctrl-C digit change the first and Ctrl-C 0
// restore it from the second; CW has one field for both. RTTY at 45 gives 45 / 7.5 = 6 characters
// a second, and CW at 24 gives 24 / 12 = 2. An entry without a speed has to set
// charactersPerSecond, because CharacterTime divides by it.
const HfModeInfo HfModes[] = {
    {.mode = TncMode::Rtty,
     .setUp = Command::Rtty,
     .banner = "RTTY",
     .air = AirMode::Rtty,
     .speed = &S::rttySpeed,
     .typedSpeed = &S::rttyDefault,
     .speedPerCharacter = 7.5,
     .speedByDigits = true},
    {.mode = TncMode::Ascii,
     .setUp = Command::Ascii,
     .banner = "ASCII",
     .air = AirMode::Ascii,
     .speed = &S::asciiSpeed,
     .typedSpeed = &S::asciiDefault,
     .speedPerCharacter = 11,
     .speedByDigits = true,
     .smallLetters = true},
    {.mode = TncMode::Cw,
     .setUp = Command::Cw,
     .banner = "CW",
     .air = AirMode::Cw,
     .speed = &S::cwSpeed,
     .typedSpeed = &S::cwSpeed,
     .speedPerCharacter = 60 / 5},
    {.mode = TncMode::AmtorArq,
     .setUp = Command::Amtor,
     .banner = "AMTOR ARQ",
     .air = AirMode::Amtor,
     .charactersPerSecond = 3 / 0.45},
    {.mode = TncMode::AmtorFec,
     .setUp = Command::LAmtor,
     .banner = "AMTOR FEC",
     .air = AirMode::Amtor,
     .charactersPerSecond = 3 / 0.45},
    {.mode = TncMode::Navtex,
     .setUp = Command::Navtex,
     .banner = "NAVTEX",
     .air = AirMode::Navtex,
     .charactersPerSecond = 10,
     .receiveOnly = true},
};

}  // namespace

// The pointer leads into the static table and stays valid.
const HfModeInfo* HfMode(TncMode mode) {
    for (const HfModeInfo& m : HfModes) {
        if (m.mode == mode) return &m;
    }
    return nullptr;
}

// No two entries share a command, so the first match is the only one. RunAction relies on the null
// result to pass over commands that enter no mode.
const HfModeInfo* HfModeSetUpBy(Command command) {
    for (const HfModeInfo& m : HfModes) {
        if (m.setUp == command) return &m;
    }
    return nullptr;
}

// Follows from the table: a mode counts as HF as soon as it has an entry.
bool IsHfMode(TncMode mode) {
    return HfMode(mode) != nullptr;
}

}  // namespace tncsim
