// tools/tncsim/settings.cpp — the settings the device keeps, one a command of its table.
#include "sim_internal.h"

namespace tncsim {

void InitSettings(SimTnc& sim) {
    for (const CommandInfo& c : AllCommands())
        ChangeSetting(sim, c.command, std::string(c.initial));
    ChangeSetting(sim, Command::MyCall, sim.world.mycall);
    ChangeSetting(sim, Command::NewMode, std::string(OnOffText(sim.world.newMode)));
    // The speed of the device's serial port; setting it takes effect only at a restart.
    ChangeSetting(sim, Command::ABaud, std::to_string(sim.world.line.baud));
}

const std::string& Setting(const SimTnc& sim, Command command) {
    return sim.settings[static_cast<size_t>(command)];
}

bool SettingOn(const SimTnc& sim, Command command) {
    return Setting(sim, command) == On;
}

void ChangeSetting(SimTnc& sim, Command command, std::string value) {
    sim.settings[static_cast<size_t>(command)] = std::move(value);
}

}  // namespace tncsim
