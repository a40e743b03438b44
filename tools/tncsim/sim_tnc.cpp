// tools/tncsim/sim_tnc.cpp — the device switched on, and its byte intake: each byte from the
// terminal goes to the mode the device is in.
#include "sim_tnc.h"

#include "control_chars.h"
#include "hostile.h"
#include "sim_internal.h"
#include "text_util.h"
#include "typed_line.h"

namespace tncsim {
namespace {

void CommandByte(SimTnc& sim, char c, bool afterCr) {
    if (c == Control::CtrlC) {
        sim.commandLine.clear();
        sim.afterCtrlC = true;
        return;
    }
    if (TypeIntoLine(sim, sim.commandLine, c, afterCr, LineTakes::Printable) ==
        TypedByte::EndsLine) {
        std::string line;
        line.swap(sim.commandLine);
        RunCommandLine(sim, line);
    }
}

// The byte after a Ctrl-C. In command mode only X means something (it is how the terminal
// makes sure of the prompt); any other byte is typed as usual. A directive is the one letter:
// whatever follows it, a carriage return too, is ordinary input again.
void ImmediateCommand(SimTnc& sim, char c, bool afterCr) {
    if (IsHfMode(sim.mode)) return HfImmediate(sim, c);
    if (DirectiveOf(c) == Directive::Leave) return EmitPrompt(sim);
    CommandByte(sim, c, afterCr);
}

void ReceiveByte(SimTnc& sim, char c) {
    bool afterCr = sim.lastByteWasCr;
    sim.lastByteWasCr = c == '\r';
    if (sim.afterCtrlC) {
        sim.afterCtrlC = false;
        ImmediateCommand(sim, c, afterCr);
        return;
    }
    switch (sim.mode) {
        case TncMode::Command:
            CommandByte(sim, c, afterCr);
            break;
        case TncMode::Converse:
            ConverseByte(sim, c, afterCr);
            break;
        default:
            if (c == Control::CtrlC) {
                sim.afterCtrlC = true;
            } else {
                HfByte(sim, c);
            }
            break;
    }
}

}  // namespace

std::string Expand(const SimTnc& sim, std::string_view text) {
    return ReplaceAll(std::string(text), MyCallPlaceholder, Setting(sim, Command::MyCall));
}

void SimStart(SimTnc& sim, World world, int64_t clock) {
    sim = SimTnc{};
    sim.world = std::move(world);
    sim.clockAtZero = clock;
    InitSettings(sim);
    // Entry i belongs to world.traffic[i], and likewise for broadcasts; FireNext relies on the
    // matching index.
    for (const Traffic& t : sim.world.traffic) sim.trafficDue.push_back(t.first);
    for (const Broadcast& b : sim.world.broadcasts) sim.broadcastDue.push_back(b.first);
    StartHostile(sim);
    // The stations of the world have been on the air before the device was switched on.
    for (const Station& s : sim.world.stations) {
        if (s.kind != StationKind::Hf) NoteHeard(sim, s.call, true);
    }
}

void SimReceive(SimTnc& sim, std::string_view bytes, SimTime now) {
    SimAdvance(sim, now);
    if (!bytes.empty()) StopEndlessHeard(sim);
    for (char c : bytes) ReceiveByte(sim, c);
}

}  // namespace tncsim
