// tools/tncsim/command_table.h — the device's commands: their names, the shortest abbreviation
// each takes, and the setting each keeps.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace tncsim {

// In the order the device resolves abbreviations (command_table.cpp).
enum class Command {
    MySelcal,
    MyCall,
    Daytime,
    HeaderLn,
    Echo,
    Flow,
    Frack,
    Invert,
    XmitEcho,
    Diddle,
    Disconnect,
    Shift,
    Usos,
    Mb,
    MBeacon,
    MAll,
    MResp,
    MCon,
    MCom,
    MStamp,
    MHeard,
    Monitor,
    BText,
    Beacon,
    LowTones,
    PacLen,
    Packet,
    ConOk,
    Converse,
    Cw,
    Connect,
    K,  // CONVERSE in one letter
    NavMsg,
    Navtex,
    NewMode,
    Rtty,
    Ascii,
    Amtor,
    LAmtor,
    HBaud,
    ABaud,
    Port,
};
inline constexpr size_t CommandCount = static_cast<size_t>(Command::Port) + 1;

enum class CommandKind {
    OnOff,   // ON or OFF (YES and NO are taken for them)
    Value,   // the rest of the line as typed
    Call,    // a call: its first word, in capitals
    Action,  // does something, keeps nothing
};

struct CommandInfo {
    Command command;
    std::string_view name;
    size_t shortest;  // the shortest abbreviation the device takes
    CommandKind kind;
    std::string_view initial;  // the setting at power-on
};

std::span<const CommandInfo> AllCommands();
const CommandInfo& Info(Command command);
// The command a typed word stands for, in full or abbreviated, in any letter case.
std::optional<Command> CommandTyped(std::string_view word);

// An on-off setting as the device shows it.
inline constexpr std::string_view On = "ON";
inline constexpr std::string_view Off = "OFF";
inline std::string_view OnOffText(bool on) {
    return on ? On : Off;
}

}  // namespace tncsim
