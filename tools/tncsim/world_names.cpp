// tools/tncsim/world_names.cpp
#include "world_names.h"

#include <iterator>

#include "named.h"

namespace tncsim {
namespace {

// Ties the words of a world file to enum values, one table for each vocabulary. The lookups ending
// in Named each pass their table to Lookup, and an empty result means that the word is not in it.
// Name goes the other way for frame types, by index instead of by search, so FrameTypes has to
// follow the order of its enum.
constexpr Named<AirMode> AirModes[] = {
    {"RTTY", AirMode::Rtty},   {"ASCII", AirMode::Ascii},   {"CW", AirMode::Cw},
    {"AMTOR", AirMode::Amtor}, {"NAVTEX", AirMode::Navtex},
};

constexpr Named<StationKind> StationKinds[] = {
    {"MAILBOX", StationKind::Mailbox}, {"NODE", StationKind::Node}, {"CHAT", StationKind::Chat},
    {"FILES", StationKind::Files},     {"BUSY", StationKind::Busy}, {"HF", StationKind::Hf},
};

// StationFault::None has no word, since a station without a fault statement already has it. BUSY
// also names a station kind and a route result, which is why each vocabulary has its own table.
constexpr Named<StationFault> StationFaults[] = {
    {"BUSY", StationFault::Busy},
    {"ABSENT", StationFault::Absent},
    {"HANGUP", StationFault::HangUp},
};

constexpr Named<RouteResult> RouteResults[] = {
    {"CONNECTED", RouteResult::Connected},
    {"BUSY", RouteResult::Busy},
    {"FAILURE", RouteResult::Failure},
};

constexpr Named<FileEnd> FileEnds[] = {{"EX", FileEnd::ExLine}, {"CTRLZ", FileEnd::CtrlZ}};

// In the order of FrameType.
constexpr Named<FrameType> FrameTypes[] = {
    {"UI", FrameType::Ui}, {"I", FrameType::I},     {"C", FrameType::C},
    {"D", FrameType::D},   {"UA", FrameType::Ua},   {"DM", FrameType::Dm},
    {"RR", FrameType::Rr}, {"RNR", FrameType::Rnr}, {"REJ", FrameType::Rej},
};

// Each entry must sit at the index equal to its value, and the count must be Rej + 1, which is 9,
// so a row missing at the end is caught as well. This relies on Rej being the last enumerator; one
// added behind it would need the count changed here.
constexpr bool InFrameTypeOrder() {
    for (size_t i = 0; i < std::size(FrameTypes); ++i) {
        if (static_cast<size_t>(FrameTypes[i].value) != i) return false;
    }
    return std::size(FrameTypes) == static_cast<size_t>(FrameType::Rej) + 1;
}
static_assert(InFrameTypeOrder(), "Name reads the table by FrameType");

constexpr Named<bool> OnOff[] = {{"ON", true}, {"OFF", false}};

}  // namespace

std::optional<AirMode> AirModeNamed(std::string_view word) {
    return Lookup<AirMode>(AirModes, word);
}

std::optional<StationKind> StationKindNamed(std::string_view word) {
    return Lookup<StationKind>(StationKinds, word);
}

std::optional<StationFault> StationFaultNamed(std::string_view word) {
    return Lookup<StationFault>(StationFaults, word);
}

std::optional<RouteResult> RouteResultNamed(std::string_view word) {
    return Lookup<RouteResult>(RouteResults, word);
}

std::optional<FileEnd> FileEndNamed(std::string_view word) {
    return Lookup<FileEnd>(FileEnds, word);
}

std::optional<FrameType> FrameTypeNamed(std::string_view word) {
    return Lookup<FrameType>(FrameTypes, word);
}

// There are three outcomes: test the optional itself before its value, because "off" is a present
// false and a wrong word is empty.
std::optional<bool> OnOffNamed(std::string_view word) {
    return Lookup<bool>(OnOff, word);
}

std::string_view Name(FrameType type) {
    // There is no range check, so type must be a declared enumerator: Rnr has the value 7 and
    // reads the eighth row.
    return FrameTypes[static_cast<size_t>(type)].name;
}

}  // namespace tncsim
