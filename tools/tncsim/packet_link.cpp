// tools/tncsim/packet_link.cpp — the packet link: connect, converse, disconnect.
#include "control_chars.h"
#include "sim_internal.h"
#include "text_util.h"
#include "typed_line.h"

namespace tncsim {
namespace {

// The word between a call and the digipeaters of its path, in full or as one letter.
bool IsPathWord(std::string_view word) {
    return word == "VIA" || word == "V";
}

// A packet station of the world that is on the air, or NoStation.
int StationOnTheAir(const World& world, std::string_view call) {
    int station = FindStation(world, call);
    if (station == NoStation || world.stations[station].kind == StationKind::Hf) return NoStation;
    // A station that is off the air is never heard: the device retries as for an unknown call.
    if (world.stations[station].fault == StationFault::Absent) return NoStation;
    return station;
}

struct ConnectPath {
    int station = NoStation;  // the station that answers: none when the path is broken
    std::string via;          // the digipeaters, "N0NOD-7,N0NOD-8"
    size_t hops = 1;
};

// "CALL VIA DIGI,DIGI" or "CALL V DIGI DIGI": every digipeater must be on the air.
ConnectPath ReadPath(const World& world, std::string_view call) {
    std::vector<std::string> words = Words(ReplaceAll(std::string(call), ",", " "));
    ConnectPath path;
    if (!words.empty()) path.station = StationOnTheAir(world, words[0]);
    for (size_t i = 1; i < words.size(); ++i) {
        std::string digi = Upper(words[i]);
        if (i == 1 && IsPathWord(digi)) continue;
        int repeater = FindStation(world, digi);
        if (repeater == NoStation || world.stations[repeater].kind == StationKind::Hf) {
            path.station = NoStation;
        }
        path.via += (path.via.empty() ? "" : ",") + digi;
        ++path.hops;
    }
    return path;
}

void LinkEnded(SimTnc& sim) {
    sim.link.state = LinkState::Idle;
    sim.link.compose = ComposeStep::None;
    sim.link.onward = NoStation;
    Emit(sim, std::string(DisconnectedText) + "\r\n");
    // With NEWMODE ON the device drops back to command mode when the link ends; with it OFF it
    // stays in converse mode, and only a device already in command mode gives its prompt.
    if (sim.mode == TncMode::Converse && SettingOn(sim, Command::NewMode))
        sim.mode = TncMode::Command;
    if (sim.mode == TncMode::Command) EmitPromptText(sim);
}

void ConnectAnswered(SimTnc& sim, const SimEvent& event) {
    if (sim.link.state != LinkState::Connecting) return;
    if (event.station == NoStation) {
        Emit(sim, std::string(RetriesExceededText) + "\r\n");
        return LinkEnded(sim);
    }
    const Station& station = sim.world.stations[event.station];
    if (station.kind == StationKind::Busy || station.fault == StationFault::Busy) {
        Emit(sim, BusyText(station.call) + "\r\n");
        return LinkEnded(sim);
    }
    sim.link.state = LinkState::Connected;
    sim.link.station = event.station;
    sim.link.line.clear();
    sim.mode = TncMode::Converse;
    NoteHeard(sim, station.call, true);
    std::string path = sim.link.via.empty() ? "" : " VIA " + sim.link.via;
    Emit(sim, std::string(ConnectedText) + station.call + path + "\r\n");
    Schedule(sim, StationDelay(sim, event.station, sim.world.replyDelay), EventKind::StationText,
             StationGreeting(sim, event.station));
}

}  // namespace

std::string BusyText(std::string_view call) {
    return "*** " + std::string(call) + " busy";
}

SimTime StationDelay(const SimTnc& sim, int station, SimTime fallback) {
    SimTime own = station != NoStation ? sim.world.stations[station].delay : WorldDelays;
    return own != WorldDelays ? own : fallback;
}

void StartConnect(SimTnc& sim, std::string_view call) {
    sim.link = PacketLink{};
    sim.link.id = ++sim.linkCount;
    sim.link.state = LinkState::Connecting;
    ConnectPath path = ReadPath(sim.world, call);
    sim.link.via = path.via;
    if (path.station != NoStation) {
        // Each digipeater on the way adds a round trip.
        Schedule(sim,
                 StationDelay(sim, path.station, sim.world.connectDelay) *
                     static_cast<SimTime>(path.hops),
                 EventKind::ConnectResult, "", path.station);
    } else {
        // Nobody answers: the device retries until its retry count runs out.
        Schedule(sim, sim.world.failTime, EventKind::ConnectResult, "", NoStation);
    }
}

void AskDisconnect(SimTnc& sim) {
    if (sim.link.state == LinkState::Idle || sim.link.state == LinkState::Disconnecting) return;
    sim.link.state = LinkState::Disconnecting;
    Schedule(sim, sim.world.disconnectDelay, EventKind::LinkDown, "");
}

void StationHangsUp(SimTnc& sim, SimTime delay) {
    if (sim.link.state != LinkState::Connected) return;
    sim.link.state = LinkState::Disconnecting;
    Schedule(sim, delay, EventKind::LinkDown, "");
}

void FireLinkEvent(SimTnc& sim, const SimEvent& event) {
    if (event.link != sim.link.id) return;  // from a link that has ended since
    switch (event.kind) {
        case EventKind::ConnectResult:
            ConnectAnswered(sim, event);
            break;
        case EventKind::StationText:
            if (sim.link.state == LinkState::Connected ||
                sim.link.state == LinkState::Disconnecting) {
                Emit(sim, event.text);
            }
            break;
        case EventKind::LinkDown:
            if (sim.link.state != LinkState::Idle) LinkEnded(sim);
            break;
        case EventKind::ArqLinked:
            ArqLinked(sim, event);
            break;
        case EventKind::HfAnswer:
            break;
    }
}

void ConverseByte(SimTnc& sim, char c, bool afterCr) {
    if (c == Control::CtrlC) {
        sim.mode = TncMode::Command;
        sim.link.line.clear();
        return EmitPrompt(sim);
    }
    if (TypeIntoLine(sim, sim.link.line, c, afterCr, LineTakes::Everything) ==
        TypedByte::EndsLine) {
        if (SettingOn(sim, Command::Echo)) Emit(sim, "\r\n");
        std::string line;
        line.swap(sim.link.line);
        if (sim.link.state == LinkState::Connected) StationHearsLine(sim, line);
    }
}

}  // namespace tncsim
