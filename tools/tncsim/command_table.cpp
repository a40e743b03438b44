// tools/tncsim/command_table.cpp
#include "command_table.h"

#include <iterator>

#include "text_util.h"

namespace tncsim {
namespace {

using Kind = CommandKind;

// Abbreviations are resolved in table order: the first command whose name begins with the word,
// with the word at least as long as that command's shortest form, is the one meant. So "D" is
// DISCONNECT and "DA" DAYTIME, "C" is CONNECT and "CONV" CONVERSE.
constexpr CommandInfo Commands[] = {
    {Command::MySelcal, "MYSELCAL", 3, Kind::Call, ""},
    {Command::MyCall, "MYCALL", 2, Kind::Call, "N0CALL"},
    {Command::Daytime, "DAYTIME", 2, Kind::Action, ""},
    {Command::HeaderLn, "HEADERLN", 2, Kind::OnOff, Off},
    {Command::Echo, "ECHO", 1, Kind::OnOff, On},
    {Command::Flow, "FLOW", 1, Kind::OnOff, On},
    {Command::Frack, "FRACK", 2, Kind::Value, "4"},
    {Command::Invert, "INVERT", 3, Kind::OnOff, Off},
    {Command::XmitEcho, "XMITECHO", 2, Kind::OnOff, Off},
    {Command::Diddle, "DIDDLE", 3, Kind::OnOff, On},
    {Command::Disconnect, "DISCONNECT", 1, Kind::Action, ""},
    {Command::Shift, "SHIFT", 2, Kind::Value, "170"},
    {Command::Usos, "USOS", 3, Kind::OnOff, On},
    {Command::Mb, "MB", 2, Kind::OnOff, Off},
    {Command::MBeacon, "MBEACON", 3, Kind::OnOff, Off},
    {Command::MAll, "MALL", 2, Kind::OnOff, On},
    {Command::MResp, "MRESP", 2, Kind::OnOff, Off},
    {Command::MCon, "MCON", 4, Kind::OnOff, Off},
    {Command::MCom, "MCOM", 4, Kind::OnOff, Off},
    {Command::MStamp, "MSTAMP", 2, Kind::OnOff, Off},
    {Command::MHeard, "MHEARD", 2, Kind::Action, ""},
    {Command::Monitor, "MONITOR", 1, Kind::OnOff, On},
    {Command::BText, "BTEXT", 2, Kind::Value, ""},
    {Command::Beacon, "BEACON", 1, Kind::Value, "EVERY 0"},
    {Command::LowTones, "LOWTONES", 2, Kind::OnOff, Off},
    {Command::PacLen, "PACLEN", 4, Kind::Value, "128"},
    {Command::Packet, "PACKET", 3, Kind::Action, ""},
    {Command::ConOk, "CONOK", 4, Kind::OnOff, On},
    {Command::Converse, "CONVERSE", 4, Kind::Action, ""},
    {Command::Cw, "CW", 2, Kind::Action, ""},
    {Command::Connect, "CONNECT", 1, Kind::Action, ""},
    {Command::K, "K", 1, Kind::Action, ""},
    {Command::NavMsg, "NAVMSG", 4, Kind::Value, "ALL"},
    {Command::Navtex, "NAVTEX", 4, Kind::Action, ""},
    {Command::NewMode, "NEWMODE", 2, Kind::OnOff, On},
    {Command::Rtty, "RTTY", 1, Kind::Action, ""},
    {Command::Ascii, "ASCII", 2, Kind::Action, ""},
    {Command::Amtor, "AMTOR", 2, Kind::Action, ""},
    {Command::LAmtor, "LAMTOR", 2, Kind::Action, ""},
    {Command::HBaud, "HBAUD", 2, Kind::Value, "300"},
    {Command::ABaud, "ABAUD", 2, Kind::Value, "9600"},
    // The port a following command is for: "|A" the VHF port, "~A" the HF port.
    {Command::Port, "PORT", 4, Kind::Value, "|A"},
};

// Info picks an entry by the enumerator's value with no search, so entry i has to hold the command
// whose value is i. The same order decides which command an abbreviation means, so moving a
// command takes the same move in the enum and in the table, and may change what a short word
// stands for.
constexpr bool InCommandOrder() {
    for (size_t i = 0; i < std::size(Commands); ++i) {
        if (static_cast<size_t>(Commands[i].command) != i) return false;
    }
    // The loop alone would pass a table that stops early, so the length is compared as well.
    // CommandCount is worked out from Port, which therefore has to stay the last enumerator.
    return std::size(Commands) == CommandCount;
}
static_assert(InCommandOrder(), "the table holds every command, in the order of Command");

}  // namespace

// The span looks into a table that lives as long as the program, so a caller may keep it and the
// names in it.
std::span<const CommandInfo> AllCommands() {
    return Commands;
}

// A plain index with no bounds check: the static_assert above is what makes the entry the right
// one for each enumerator.
const CommandInfo& Info(Command command) {
    return Commands[static_cast<size_t>(command)];
}

// The first entry that fits wins, even if a later one would fit too. "M" passes over MYSELCAL,
// which needs 3 letters, and MYCALL, which needs 2, and ends at MONITOR, the first M name that
// takes 1. "CO" passes CONOK and CONVERSE, which need 4, and gives CONNECT.
std::optional<Command> CommandTyped(std::string_view word) {
    std::string wanted = Upper(word);
    for (const CommandInfo& c : Commands) {
        // Each shortest form is at least 1, so an empty word matches nothing, and a word longer
        // than the name, such as "ECHOS", is not taken for it.
        if (wanted.size() >= c.shortest && wanted.size() <= c.name.size() &&
            c.name.substr(0, wanted.size()) == wanted) {
            return c.command;
        }
    }
    return std::nullopt;
}

}  // namespace tncsim
