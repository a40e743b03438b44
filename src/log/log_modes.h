// src/log/log_modes.h — the TNC's modes as the log names them
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "tnc/mode.h"

// A mode as ADIF's MODE and SUBMODE give it, with its name in the log entry, the report the
// entry proposes (none where the mode has no signal report) and its Cabrillo mode.
struct LogMode {
    std::string_view Name;  // as the log entry shows it: "RTTY", "AMTOR FEC", "PACKET"
    std::string_view Adif, Submode;
    std::string_view Report;  // "599", or empty
    std::string_view Cabrillo;
};

std::span<const LogMode> LogModes();
// The log's mode for a mode of the TNC; none in NAVTEX, which only receives.
std::optional<LogMode> LogModeOf(Mode mode);
// The log's mode of that entry name, in either case; none for another name.
std::optional<LogMode> LogModeNamed(std::string_view name);
// The Cabrillo mode of a record's ADIF mode: RY for the teleprinter modes, CW, DG for the rest.
std::string_view CabrilloModeOf(std::string_view adifMode);
