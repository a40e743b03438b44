// src/log/log_modes.cpp — the TNC's modes as the log names them
#include "log/log_modes.h"

#include <array>

#include "text/text_pieces.h"

namespace {

// ASCII is RTTY's submode ASCI; both AMTOR modes are TOR, FEC with its own submode and ARQ as
// TOR alone. Both packet modes are PKT, and a packet link has no signal report.
constexpr std::array<LogMode, 6> ModeList = {{
    {"RTTY", "RTTY", "", "599", "RY"},
    {"ASCII", "RTTY", "ASCI", "599", "RY"},
    {"AMTOR FEC", "TOR", "AMTORFEC", "599", "RY"},
    {"AMTOR ARQ", "TOR", "", "599", "RY"},
    {"CW", "CW", "", "599", "CW"},
    {"PACKET", "PKT", "", "", "DG"},
}};

}  // namespace

std::span<const LogMode> LogModes() {
    return ModeList;
}

std::optional<LogMode> LogModeOf(Mode mode) {
    switch (mode) {
        case Mode::Rtty:
            return ModeList[0];
        case Mode::Ascii:
            return ModeList[1];
        case Mode::AmtorFec:
            return ModeList[2];
        case Mode::AmtorArq:
            return ModeList[3];
        case Mode::Cw:
            return ModeList[4];
        case Mode::VhfPacket:
        case Mode::HfPacket:
            return ModeList[5];
        case Mode::Navtex:
            break;
    }
    return std::nullopt;
}

std::optional<LogMode> LogModeNamed(std::string_view name) {
    Text<16> wanted = UpperCase(TrimBlanks(name));
    for (const LogMode& mode : ModeList)
        if (mode.Name == wanted.view()) return mode;
    return std::nullopt;
}

std::string_view CabrilloModeOf(std::string_view adifMode) {
    Text<16> mode = UpperCase(adifMode);
    if (mode.view() == "RTTY" || mode.view() == "TOR") return "RY";
    if (mode.view() == "CW") return "CW";
    return "DG";
}
