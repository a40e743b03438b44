// src/tnc/mode.cpp — the TNC's operating modes and what each of them asks of the program
#include "tnc/mode.h"

#include <array>

#include "tnc/tnc_state.h"

namespace {

using S = TncState;
using Code = ModeActionCode;

// The AMTOR modes share one shift; their speed is the KAM's, shown as "AMTR". CW has a speed
// text of its own but steps it by words per minute, not by the table.
constexpr std::array<ModeTraits, 8> Modes = {{
    {.mode = Mode::Rtty,
     .name = "RTTY",
     .menuText = "RTTY",
     .setUp = Code::Rtty,
     .tones = true,
     .keyboard = true,
     .speed = &S::RttySpeed,
     .speedStep = &S::RttySpeedStep,
     .shift = &S::RttyShift,
     .shiftStep = &S::RttyShiftStep},
    {.mode = Mode::AmtorFec,
     .name = "AMTOR FEC",
     .menuText = "AMTOR (FEC)",
     .setUp = Code::AmtorFec,
     .tones = true,
     .keyboard = true,
     .fixedSpeed = "AMTR",
     .shift = &S::AmtorShift,
     .shiftStep = &S::AmtorShiftStep},
    {.mode = Mode::AmtorArq,
     .name = "AMTOR ARQ",
     .menuText = "AMTOR (ARQ)",
     .setUp = Code::AmtorArq,
     .tones = true,
     .keyboard = true,
     .fixedSpeed = "AMTR",
     .shift = &S::AmtorShift,
     .shiftStep = &S::AmtorShiftStep},
    {.mode = Mode::Ascii,
     .name = "ASCII",
     .menuText = "ASCII",
     .setUp = Code::Ascii,
     .tones = true,
     .keyboard = true,
     .speed = &S::AsciiSpeed,
     .speedStep = &S::AsciiSpeedStep,
     .shift = &S::AsciiShift,
     .shiftStep = &S::AsciiShiftStep},
    {.mode = Mode::Cw,
     .name = "CW",
     .menuText = "CW",
     .setUp = Code::Cw,
     .keyboard = true,
     .speed = &S::CwSpeed},
    {.mode = Mode::VhfPacket,
     .name = "VHF Packet",
     .menuText = "VHF Packet",
     .setUp = Code::VhfPacket,
     .packet = true,
     .fixedSpeed = "1200"},
    {.mode = Mode::HfPacket,
     .name = "HF Packet",
     .menuText = "HF Packet",
     .setUp = Code::HfPacket,
     .packet = true,
     .fixedSpeed = "300 "},
    {.mode = Mode::Navtex,
     .name = "AM/NAVTEX",
     .menuText = "NAVTEX/AMTEX",
     .setUp = Code::Navtex,
     .fixedSpeed = "    "},
}};

// Checks that row i of the table describes the mode numbered i, for example that row 4 is Cw. A
// row left out would be filled with zeros, read as Rtty and fail here. The loop counts rows, not
// enumerators, so a mode added to the enum needs its row and a larger array size with it.
constexpr bool InModeOrder() {
    for (std::size_t i = 0; i < Modes.size(); ++i)
        if (Modes[i].mode != static_cast<Mode>(i)) return false;
    return true;
}
static_assert(InModeOrder(), "the table is looked up by the mode's number");

}  // namespace

// The span views a constant table that lives as long as the program. ModeMenu relies on the order:
// key '5' picks row 4, CW.
std::span<const ModeTraits> AllModes() {
    return Modes;
}

// A plain index without a range check, so the argument must be one of the enumerators.
const ModeTraits& Traits(Mode mode) {
    return Modes[static_cast<std::size_t>(mode)];
}

std::string_view DisplayName(Mode mode) {
    return Traits(mode).name;
}

bool IsPacket(Mode mode) {
    return Traits(mode).packet;
}

bool HasTones(Mode mode) {
    return Traits(mode).tones;
}

// ModeAction changes ModeName before it sends the set-up and TncMode only at its end, so during a
// change this already answers for the new mode.
bool IsPacketMode() {
    return IsPacket(Tnc.ModeName);
}

// A search and not a subtraction, because the codes do not run parallel to the modes: code 9 gives
// Navtex, whose mode number is 7. Codes 8, 10 and 11 match no row and give nullopt, by which
// ModeAction knows that the TNC stays in its mode.
std::optional<Mode> ModeSetUpBy(ModeActionCode code) {
    for (const ModeTraits& traits : Modes)
        if (traits.setUp == code) return traits.mode;
    return std::nullopt;
}

std::string_view DisplayName(TxRx state) {
    return state == TxRx::Transmit ? "Transmit" : "Receive";
}
