// tools/tncsim/commands.cpp — the command mode: the answers to command lines.
#include <cstdlib>

#include "hostile.h"
#include "sim_internal.h"
#include "text_util.h"

namespace tncsim {
namespace {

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
    Answer(sim, {std::string(column + CommandPrompt.size(), ' ') + "$", "EH?"});
}

bool ParseOnOff(std::string_view word, std::string& value) {
    std::string w = Upper(word);
    if (w == On || w == "YES") {
        value = On;
    } else if (w == Off || w == "NO") {
        value = Off;
    } else {
        return false;
    }
    return true;
}

// A speed argument has at most four digits.
constexpr long FastestSpeedTyped = 9999;

// A speed argument, or the given default when there is none.
bool ParseSpeed(std::string_view args, int& speed) {
    std::vector<std::string> w = Words(args);
    if (w.empty()) return true;
    char* end = nullptr;
    long value = std::strtol(w[0].c_str(), &end, 10);
    if (*end != '\0' || value <= 0 || value > FastestSpeedTyped) return false;
    speed = static_cast<int>(value);
    return true;
}

std::string LinkStateText(const SimTnc& sim) {
    switch (sim.link.state) {
        case LinkState::Connected:
            return "CONNECTED to " + sim.world.stations[sim.link.station].call;
        case LinkState::Connecting:
            return "CONNECT in progress";
        default:
            return "DISCONNECTED";
    }
}

void Connect(SimTnc& sim, std::string_view args) {
    if (Words(args).empty()) return Answer(sim, {"Link state is: " + LinkStateText(sim)});
    if (sim.link.state != LinkState::Idle) return Answer(sim, {"Already connected"});
    Answer(sim, {});
    StartConnect(sim, args);
}

void Daytime(SimTnc& sim, std::string_view args, size_t argsColumn) {
    if (args.empty()) return Answer(sim, {"DAYTIME " + ClockText(sim)});
    if (!SetClock(sim, args)) return Refuse(sim, argsColumn);
    Answer(sim, {});
}

void HeardListAction(SimTnc& sim) {
    if (!sim.world.hostile.endlessHeard) return Answer(sim, HeardList(sim));
    Emit(sim, "\r\n");
    StartEndlessHeard(sim);
}

void Converse(SimTnc& sim) {
    sim.mode = TncMode::Converse;
    sim.link.line.clear();
    Emit(sim, "\r\n");
}

// An HF mode's command: its speed argument is the mode's speed from now on.
void EnterHfModeAction(SimTnc& sim, const HfModeInfo& hf, std::string_view args,
                       size_t argsColumn) {
    if (hf.typedSpeed && !ParseSpeed(args, sim.*hf.typedSpeed)) return Refuse(sim, argsColumn);
    sim.rttySpeed = sim.rttyDefault;
    sim.asciiSpeed = sim.asciiDefault;
    EnterHfMode(sim, hf);
    if (hf.mode == TncMode::AmtorArq && !args.empty()) CallArq(sim, args);
}

void RunAction(SimTnc& sim, Command command, std::string_view args, size_t argsColumn) {
    switch (command) {
        case Command::Daytime:
            return Daytime(sim, args, argsColumn);
        case Command::Disconnect:
            AskDisconnect(sim);
            return Answer(sim, {});
        case Command::Connect:
            return Connect(sim, args);
        case Command::MHeard:
            return HeardListAction(sim);
        case Command::Converse:
        case Command::K:
            return Converse(sim);
        case Command::Packet:
            return Answer(sim, {});
        default:
            if (const HfModeInfo* hf = HfModeSetUpBy(command)) {
                EnterHfModeAction(sim, *hf, args, argsColumn);
            }
            return;
    }
}

}  // namespace

// A line starting with a port's sign says which port the commands that follow are for.
constexpr char VhfPortSign = '|';
constexpr char HfPortSign = '~';

void RunCommandLine(SimTnc& sim, std::string_view line) {
    size_t start = 0;
    while (start < line.size() && line[start] == ' ') ++start;
    std::string_view text = Trim(line.substr(start));
    if (text.empty()) return EmitPrompt(sim);
    if (text[0] == VhfPortSign || text[0] == HfPortSign) {
        ChangeSetting(sim, Command::Port, std::string(text));
        return Answer(sim, {});
    }
    std::string word = Words(text)[0];
    std::optional<Command> typed = CommandTyped(word);
    if (!typed) return Refuse(sim, start);
    const CommandInfo& command = Info(*typed);
    std::string_view args = Trim(RestAfterWords(text, 1));
    size_t argsColumn = args.empty() ? start + word.size() : args.data() - line.data();

    if (command.kind == CommandKind::Action) return RunAction(sim, *typed, args, argsColumn);
    if (args.empty()) {
        return Answer(sim, {std::string(command.name) + " " + Setting(sim, *typed)});
    }
    std::string value(args);
    if (command.kind == CommandKind::OnOff) {
        if (!ParseOnOff(Words(args)[0], value)) return Refuse(sim, argsColumn);
    } else if (command.kind == CommandKind::Call) {
        value = Upper(Words(args)[0]);
    }
    ChangeSetting(sim, *typed, value);
    Answer(sim, {});
}

}  // namespace tncsim
