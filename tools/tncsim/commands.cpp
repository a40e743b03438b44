// tools/tncsim/commands.cpp — the command mode: the command table, the settings it keeps and the
// answers to command lines.
#include <cstdlib>

#include "hostile.h"
#include "sim_internal.h"
#include "text_util.h"

namespace tncsim {
namespace {

// The kind decides what RunCommandLine does with the arguments: OnOff accepts only the on and off
// words, Value stores text, and Action goes to RunAction and stores nothing in the settings.
enum class CommandKind { OnOff, Value, Action };

// A row's position is also the index of its value in sim.settings. Actions therefore carry an
// empty initial value as well, which keeps the two in step.
struct CommandInfo {
    const char* name;
    size_t shortest;  // the shortest abbreviation the device takes
    CommandKind kind;
    const char* initial;
};

// Abbreviations are resolved in table order: the first command whose name begins with the word,
// with the word at least as long as that command's shortest form, is the one meant. So "D" is
// DISCONNECT and "DA" DAYTIME, "C" is CONNECT and "CONV" CONVERSE.
constexpr CommandInfo kCommands[] = {
    {"MYSELCAL", 3, CommandKind::Value, ""},
    {"MYCALL", 2, CommandKind::Value, "N0CALL"},
    {"DAYTIME", 2, CommandKind::Action, ""},
    {"HEADERLN", 2, CommandKind::OnOff, "OFF"},
    {"ECHO", 1, CommandKind::OnOff, "ON"},
    {"FLOW", 1, CommandKind::OnOff, "ON"},
    {"FRACK", 2, CommandKind::Value, "4"},
    {"INVERT", 3, CommandKind::OnOff, "OFF"},
    {"XMITECHO", 2, CommandKind::OnOff, "OFF"},
    {"DIDDLE", 3, CommandKind::OnOff, "ON"},
    {"DISCONNECT", 1, CommandKind::Action, ""},
    {"SHIFT", 2, CommandKind::Value, "170"},
    {"USOS", 3, CommandKind::OnOff, "ON"},
    {"MB", 2, CommandKind::OnOff, "OFF"},
    {"MBEACON", 3, CommandKind::OnOff, "OFF"},
    {"MALL", 2, CommandKind::OnOff, "ON"},
    {"MRESP", 2, CommandKind::OnOff, "OFF"},
    {"MCON", 4, CommandKind::OnOff, "OFF"},
    {"MCOM", 4, CommandKind::OnOff, "OFF"},
    {"MSTAMP", 2, CommandKind::OnOff, "OFF"},
    {"MHEARD", 2, CommandKind::Action, ""},
    {"MONITOR", 1, CommandKind::OnOff, "ON"},
    {"BTEXT", 2, CommandKind::Value, ""},
    {"BEACON", 1, CommandKind::Value, "EVERY 0"},
    {"LOWTONES", 2, CommandKind::OnOff, "OFF"},
    {"PACLEN", 4, CommandKind::Value, "128"},
    {"PACKET", 3, CommandKind::Action, ""},
    {"CONOK", 4, CommandKind::OnOff, "ON"},
    {"CONVERSE", 4, CommandKind::Action, ""},
    {"CW", 2, CommandKind::Action, ""},
    {"CONNECT", 1, CommandKind::Action, ""},
    {"K", 1, CommandKind::Action, ""},
    {"NAVMSG", 4, CommandKind::Value, "ALL"},
    {"NAVTEX", 4, CommandKind::Action, ""},
    {"NEWMODE", 2, CommandKind::OnOff, "ON"},
    {"RTTY", 1, CommandKind::Action, ""},
    {"ASCII", 2, CommandKind::Action, ""},
    {"AMTOR", 2, CommandKind::Action, ""},
    {"LAMTOR", 2, CommandKind::Action, ""},
    {"HBAUD", 2, CommandKind::Value, "300"},
    {"ABAUD", 2, CommandKind::Value, "9600"},
    // The port a following command is for: "|A" the VHF port, "~A" the HF port.
    {"PORT", 4, CommandKind::Value, "|A"},
};
constexpr size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

// Returns the row index, or -1 when nothing fits. "MY" is too short for MYSELCAL, which needs
// three letters, and so finds MYCALL; "M" passes over every earlier M command and finds MONITOR,
// the first that takes one letter. Moving a row or changing its shortest form can therefore change
// what an abbreviation means.
int FindCommand(std::string_view word) {
    std::string wanted = Upper(word);
    for (size_t i = 0; i < kCommandCount; ++i) {
        std::string_view name = kCommands[i].name;
        if (wanted.size() >= kCommands[i].shortest && wanted.size() <= name.size() &&
            name.substr(0, wanted.size()) == wanted) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// For names written in the program itself: the full name in capitals, with no abbreviations, so
// the order of the table does not matter here.
int ExactCommand(std::string_view name) {
    for (size_t i = 0; i < kCommandCount; ++i) {
        if (name == kCommands[i].name) return static_cast<int>(i);
    }
    return -1;
}

// The answer to a command line: the line end, the answer's lines, the prompt.
void Answer(SimTnc& sim, const std::vector<std::string>& lines) {
    Emit(sim, "\r\n");
    for (const std::string& line : lines) {
        Emit(sim, line);
        Emit(sim, "\r\n");
    }
    EmitPromptText(sim);
}

// A bad command: '$' under the character where the trouble starts, counted from the prompt's
// start, since the typed line stands behind "cmd:".
void Refuse(SimTnc& sim, size_t column) {
    // The column counts from 0 in the typed line, and 4 is the length of "cmd:". For "ECHO MAYBE"
    // the column is 5, so nine spaces put the '$' under the M.
    Answer(sim, {std::string(column + 4, ' ') + "$", "EH?"});
}

// Reduces the accepted words to ON or OFF, the only forms SettingOn has to deal with. On failure
// the value is left as it was.
bool ParseOnOff(std::string_view word, std::string& value) {
    std::string w = Upper(word);
    if (w == "ON" || w == "YES") {
        value = "ON";
    } else if (w == "OFF" || w == "NO") {
        value = "OFF";
    } else {
        return false;
    }
    return true;
}

// A speed argument, or the given default when there is none.
bool ParseSpeed(std::string_view args, int& speed) {
    std::vector<std::string> w = Words(args);
    // With no argument the caller's speed stays untouched and counts as accepted.
    if (w.empty()) return true;
    char* end = nullptr;
    long value = std::strtol(w[0].c_str(), &end, 10);
    // A rest after the digits, as in "45x", is refused. The upper limit also catches numbers too
    // big for a long, which strtol returns as its largest value, and makes the cast to int below
    // exact.
    if (*end != '\0' || value <= 0 || value > 9999) return false;
    speed = static_cast<int>(value);
    return true;
}

// The name is the full one from the table, never the typed abbreviation, so plain comparisons are
// enough. Each branch sends its own answer, and not all of them end with a prompt.
void RunAction(SimTnc& sim, std::string_view name, std::string_view args, size_t argsColumn) {
    if (name == "DAYTIME") {
        if (args.empty()) return Answer(sim, {"DAYTIME " + ClockText(sim)});
        if (!SetClock(sim, args)) return Refuse(sim, argsColumn);
        return Answer(sim, {});
    }
    if (name == "DISCONNECT") {
        AskDisconnect(sim);
        return Answer(sim, {});
    }
    if (name == "CONNECT") {
        std::vector<std::string> w = Words(args);
        if (w.empty()) {
            // The station index is used only in the Connected state; the other states never look
            // at it.
            std::string state = sim.link.state == LinkState::Connected
                                    ? "CONNECTED to " + sim.world.stations[sim.link.station].call
                                : sim.link.state == LinkState::Connecting ? "CONNECT in progress"
                                                                          : "DISCONNECTED";
            return Answer(sim, {"Link state is: " + state});
        }
        // An attempt still in progress also counts as connected here, so a second call cannot
        // replace it.
        if (sim.link.state != LinkState::Idle) return Answer(sim, {"Already connected"});
        // The line end and prompt go out before the attempt starts, so anything the attempt
        // reports comes after them.
        Answer(sim, {});
        StartConnect(sim, args);
        return;
    }
    if (name == "MHEARD") {
        if (!sim.world.hostile.endlessHeard) return Answer(sim, HeardList(sim));
        // Answer is bypassed because it would close the list with a prompt; only the line end is
        // sent here before the endless list takes over.
        Emit(sim, "\r\n");
        return StartEndlessHeard(sim);
    }
    if (name == "CONVERSE" || name == "K") {
        // Text left from an earlier, unfinished line is dropped, so it cannot run into the first
        // line typed now. No prompt follows, since command mode has been left.
        sim.mode = TncMode::Converse;
        sim.link.line.clear();
        Emit(sim, "\r\n");
        return;
    }
    if (name == "PACKET") return Answer(sim, {});
    struct HfCommand {
        const char* name;
        TncMode mode;
        // Points at the speed kept in sim that an argument overwrites, or is null for modes that
        // take none.
        int* speed;
    };
    for (HfCommand hf : {HfCommand{"RTTY", TncMode::Rtty, &sim.rttyDefault},
                         {"ASCII", TncMode::Ascii, &sim.asciiDefault},
                         {"CW", TncMode::Cw, &sim.cwSpeed},
                         {"AMTOR", TncMode::AmtorArq, nullptr},
                         {"LAMTOR", TncMode::AmtorFec, nullptr},
                         {"NAVTEX", TncMode::Navtex, nullptr}}) {
        if (name != hf.name) continue;
        // The speed is written straight into the stored default, so after "RTTY 75" a later bare
        // "RTTY" uses 75 again. A refused argument changes neither speed nor mode.
        if (hf.speed && !ParseSpeed(args, *hf.speed)) return Refuse(sim, argsColumn);
        // Both working speeds return to their defaults whichever HF mode is entered. This has to
        // come after ParseSpeed, or a speed just typed would not count until the next time.
        sim.rttySpeed = sim.rttyDefault;
        sim.asciiSpeed = sim.asciiDefault;
        EnterHfMode(sim, hf.mode);
        // The call is placed once the mode is set, because ArqLinked ignores its event in any mode
        // but AmtorArq.
        if (hf.mode == TncMode::AmtorArq && !args.empty()) CallArq(sim, args);
        return;
    }
}

}  // namespace

// The vector must have one entry per table row before ChangeSetting indexes into it. The world's
// own values then replace the table's.
void InitSettings(SimTnc& sim) {
    sim.settings.clear();
    for (const CommandInfo& c : kCommands) sim.settings.emplace_back(c.initial);
    ChangeSetting(sim, "MYCALL", sim.world.mycall);
    ChangeSetting(sim, "NEWMODE", sim.world.newMode ? "ON" : "OFF");
    // The speed of the device's serial port; setting it takes effect only at a restart.
    ChangeSetting(sim, "ABAUD", std::to_string(sim.world.line.baud));
}

// An unknown name gives a reference to a static empty string, so the result stays valid. For a
// known name it refers to the stored value itself and shows later changes.
const std::string& Setting(const SimTnc& sim, std::string_view name) {
    static const std::string kNone;
    int i = ExactCommand(name);
    return i < 0 ? kNone : sim.settings[i];
}

bool SettingOn(const SimTnc& sim, std::string_view name) {
    return Setting(sim, name) == "ON";
}

// Stores the value unchecked and ignores unknown names; checking what the user typed is left to
// RunCommandLine.
void ChangeSetting(SimTnc& sim, std::string_view name, std::string value) {
    int i = ExactCommand(name);
    if (i >= 0) sim.settings[i] = std::move(value);
}

void RunCommandLine(SimTnc& sim, std::string_view line) {
    // Leading blanks are counted before trimming because Refuse needs columns of the line as
    // typed.
    size_t start = 0;
    while (start < line.size() && line[start] == ' ') ++start;
    std::string_view text = Trim(line.substr(start));
    if (text.empty()) return EmitPrompt(sim);
    // The whole text is stored as the port, with no table lookup and no check of what follows the
    // sign.
    if (text[0] == '|' || text[0] == '~') {
        ChangeSetting(sim, "PORT", std::string(text));
        return Answer(sim, {});
    }
    std::string word = Words(text)[0];
    int index = FindCommand(word);
    if (index < 0) return Refuse(sim, start);
    const CommandInfo& command = kCommands[index];
    std::string_view args = Trim(RestAfterWords(text, 1));
    // The subtraction holds only while args is a view into the same characters as line; a copy
    // would make it meaningless. For "  ECHO MAYBE" it gives 7. Without arguments the column is
    // the one just past the word.
    size_t argsColumn = args.empty() ? start + word.size() : args.data() - line.data();

    if (command.kind == CommandKind::Action) return RunAction(sim, command.name, args, argsColumn);
    if (args.empty()) {
        // A setting's name alone shows its value under the full name, so "MY" is answered with
        // MYCALL and the call.
        return Answer(sim, {std::string(command.name) + " " + sim.settings[index]});
    }
    std::string value(args);
    if (command.kind == CommandKind::OnOff) {
        if (!ParseOnOff(Words(args)[0], value)) return Refuse(sim, argsColumn);
    } else if (command.name == std::string_view("MYCALL") ||
               command.name == std::string_view("MYSELCAL")) {
        // Calls keep only their first word, in capitals. Other values are stored whole, as they
        // may hold several words, like "EVERY 0".
        value = Upper(Words(args)[0]);
    }
    // Reached only after the checks, so a refused line leaves the old value in place.
    sim.settings[index] = value;
    Answer(sim, {});
}

}  // namespace tncsim
