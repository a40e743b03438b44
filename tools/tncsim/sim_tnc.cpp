// tools/tncsim/sim_tnc.cpp — the device's byte intake, its clock of events and its output.
#include "sim_tnc.h"

#include <algorithm>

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

// Makes the one thing that is due next happen.
void FireNext(SimTnc& sim, SimTime when) {
    sim.now = std::max(sim.now, when);
    if (sim.nextCharOnAir == when) {
        PutNextCharOnAir(sim);
        return;
    }
    if (sim.nextCharHeard == when) {
        PutNextHeardChar(sim);
        return;
    }
    for (size_t i = 0; i < sim.trafficDue.size(); ++i) {
        if (sim.trafficDue[i] == when) {
            sim.trafficDue[i] += sim.world.traffic[i].every;
            FireTraffic(sim, i);
            return;
        }
    }
    for (size_t i = 0; i < sim.broadcastDue.size(); ++i) {
        if (sim.broadcastDue[i] == when) {
            sim.broadcastDue[i] += sim.world.broadcasts[i].every;
            FireBroadcast(sim, i);
            return;
        }
    }
    if (FireHostile(sim, when)) return;
    auto earliest = sim.events.begin();
    if (earliest == sim.events.end() || earliest->second.due != when) return;
    SimEvent event = std::move(earliest->second);
    sim.events.erase(earliest);
    if (event.kind == EventKind::HfAnswer) {
        FireHfAnswer(sim, event);
    } else {
        FireLinkEvent(sim, event);
    }
}

}  // namespace

void Emit(SimTnc& sim, std::string_view bytes) {
    if (bytes.empty()) return;
    if (sim.output.size() + bytes.size() > kMaxOutput) {
        if (!sim.outputOverflowed) {
            sim.notices.push_back("output full: the terminal reads nothing, output is lost");
        }
        sim.outputOverflowed = true;
        return;
    }
    sim.output += bytes;
    sim.outputAtLineStart = bytes.back() == '\n';
}

void EmitLine(SimTnc& sim, std::string_view text) {
    if (!sim.outputAtLineStart) Emit(sim, "\r\n");
    Emit(sim, text);
    Emit(sim, "\r\n");
}

void EmitPrompt(SimTnc& sim) {
    Emit(sim, "\r\n");
    EmitPromptText(sim);
}

void EmitPromptText(SimTnc& sim) {
    if (!sim.world.hostile.noPrompt) Emit(sim, CommandPrompt);
}

void Schedule(SimTnc& sim, SimTime delay, EventKind kind, std::string text, int station) {
    if (sim.events.size() >= kMaxPendingEvents) {
        if (sim.eventsLost++ == 0) {
            sim.notices.push_back("event queue full (" + std::to_string(kMaxPendingEvents) +
                                  " pending): events are lost");
        }
        return;
    }
    if (sim.eventsLost > 0) {
        sim.notices.push_back(std::to_string(sim.eventsLost) + " events were lost");
        sim.eventsLost = 0;
    }
    SimEvent event;
    event.due = sim.now + std::max<SimTime>(delay, 0);
    event.order = sim.eventCount++;
    event.kind = kind;
    event.link = sim.link.id;
    event.station = station;
    event.text = std::move(text);
    SimEventKey key{event.due, event.order};
    sim.events.emplace(key, std::move(event));
}

std::string Expand(const SimTnc& sim, std::string_view text) {
    return ReplaceAll(std::string(text), MyCallPlaceholder, Setting(sim, Command::MyCall));
}

void SimStart(SimTnc& sim, World world, int64_t clock) {
    sim = SimTnc{};
    sim.world = std::move(world);
    sim.clockAtZero = clock;
    InitSettings(sim);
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

SimTime SimNextWake(const SimTnc& sim) {
    SimTime next = std::min(sim.nextCharOnAir, sim.nextCharHeard);
    for (SimTime due : sim.trafficDue) next = std::min(next, due);
    for (SimTime due : sim.broadcastDue) next = std::min(next, due);
    if (!sim.events.empty()) next = std::min(next, sim.events.begin()->second.due);
    return std::min(next, HostileNextWake(sim));
}

void SimAdvance(SimTnc& sim, SimTime now) {
    for (;;) {
        SimTime next = SimNextWake(sim);
        if (next > now) break;
        FireNext(sim, next);
    }
    sim.now = std::max(sim.now, now);
}

std::string SimTakeOutput(SimTnc& sim) {
    std::string bytes;
    bytes.swap(sim.output);
    sim.outputOverflowed = false;
    return bytes;
}

std::vector<std::string> SimTakeNotices(SimTnc& sim) {
    std::vector<std::string> notices;
    notices.swap(sim.notices);
    return notices;
}

}  // namespace tncsim
