// tools/tncsim/hf_modes.cpp — the HF data modes: the transmit buffer and its pace on the air,
// the Ctrl-C directives, and the HF stations that answer a CQ.
#include <algorithm>
#include <cctype>

#include "control_chars.h"
#include "sim_internal.h"
#include "text_util.h"

namespace tncsim {
namespace {

constexpr size_t kMaxOverText = 512;
constexpr int kSpeedSteps[] = {45, 50, 57, 75, 100, 110, 150, 200, 300};

// The name the world file uses for the mode.
const char* WorldModeName(TncMode mode) {
    switch (mode) {
        case TncMode::Rtty:
            return "RTTY";
        case TncMode::Ascii:
            return "ASCII";
        case TncMode::AmtorArq:
        case TncMode::AmtorFec:
            return "AMTOR";
        case TncMode::Cw:
            return "CW";
        case TncMode::Navtex:
            return "NAVTEX";
        default:
            return "";
    }
}

bool WorksIn(const Station& station, TncMode mode) {
    return std::find(station.modes.begin(), station.modes.end(), WorldModeName(mode)) !=
           station.modes.end();
}

// Characters a second on the air: RTTY sends 7.5 bits a character, ASCII 11, AMTOR moves three
// characters in 450 ms, and CW at W words a minute sends 5 W characters a minute.
double CharactersPerSecond(const SimTnc& sim) {
    switch (sim.mode) {
        case TncMode::Rtty:
            return sim.rttySpeed / 7.5;
        case TncMode::Ascii:
            return sim.asciiSpeed / 11.0;
        case TncMode::AmtorArq:
        case TncMode::AmtorFec:
            return 3 / 0.45;
        case TncMode::Cw:
            return sim.cwSpeed * 5 / 60.0;
        default:
            return 10;
    }
}

void StartSending(SimTnc& sim) {
    if (sim.transmitting && !sim.transmitBuffer.empty() && sim.nextCharOnAir == kNever) {
        sim.nextCharOnAir = sim.now + CharacterTime(sim);
    }
}

// Back to receive: an HF station that heard a CQ or its own call in this over answers.
void GoReceive(SimTnc& sim) {
    if (!sim.transmitting) return;
    sim.transmitting = false;
    sim.receiveWhenEmpty = false;
    sim.nextCharOnAir = kNever;
    std::string over = Upper(sim.sentThisOver);
    sim.sentThisOver.clear();
    for (size_t i = 0; i < sim.world.stations.size(); ++i) {
        const Station& s = sim.world.stations[i];
        if (s.kind != StationKind::Hf || !WorksIn(s, sim.mode)) continue;
        if (over.find("CQ") == std::string::npos && over.find(s.call) == std::string::npos) {
            continue;
        }
        Schedule(sim, StationDelay(sim, static_cast<int>(i), sim.world.answerDelay),
                 EventKind::HfAnswer, "", static_cast<int>(i));
        return;
    }
}

void StepShift(SimTnc& sim) {
    const char* steps[] = {"170", "425", "850", "MODEM"};
    std::string now = Upper(Trim(Setting(sim, Command::Shift)));
    size_t next = 0;
    for (size_t i = 0; i < 4; ++i) {
        if (now == steps[i]) next = (i + 1) % 4;
    }
    ChangeSetting(sim, Command::Shift, steps[next]);
}

void StepSpeed(SimTnc& sim, char digit) {
    int* speed = sim.mode == TncMode::Rtty    ? &sim.rttySpeed
                 : sim.mode == TncMode::Ascii ? &sim.asciiSpeed
                                              : nullptr;
    if (!speed) return;
    int fallback = sim.mode == TncMode::Rtty ? sim.rttyDefault : sim.asciiDefault;
    *speed = digit == '0' ? fallback : kSpeedSteps[digit - '1'];
}

}  // namespace

SimTime CharacterTime(const SimTnc& sim) {
    if (sim.world.txScale <= 0) return 0;
    return static_cast<SimTime>(1000.0 / (CharactersPerSecond(sim) * sim.world.txScale));
}

void EnterHfMode(SimTnc& sim, TncMode mode) {
    sim.mode = mode;
    sim.transmitting = false;
    sim.receiveWhenEmpty = false;
    sim.transmitBuffer.clear();
    sim.nextCharOnAir = kNever;
    sim.sentThisOver.clear();
    std::string banner;
    switch (mode) {
        case TncMode::Rtty:
            banner = "-RTTY " + std::to_string(sim.rttySpeed) + "-";
            break;
        case TncMode::Ascii:
            banner = "-ASCII " + std::to_string(sim.asciiSpeed) + "-";
            break;
        case TncMode::Cw:
            banner = "-CW " + std::to_string(sim.cwSpeed) + "-";
            break;
        case TncMode::AmtorArq:
            banner = "-AMTOR ARQ-";
            break;
        case TncMode::AmtorFec:
            banner = "-AMTOR FEC-";
            break;
        default:
            banner = "-NAVTEX-";
            break;
    }
    Emit(sim, "\r\n" + banner + "\r\n");
}

void HfByte(SimTnc& sim, char c) {
    if (c == Control::CtrlX) {
        sim.transmitBuffer.clear();
        sim.nextCharOnAir = kNever;
        if (sim.receiveWhenEmpty) GoReceive(sim);
        return;
    }
    if (sim.mode == TncMode::Navtex) return;  // a receiver only
    if (sim.transmitBuffer.size() >= kMaxTransmitBuffer) return;
    sim.transmitBuffer += c;
    if (SettingOn(sim, Command::Echo)) Emit(sim, std::string_view(&c, 1));
    StartSending(sim);
}

void HfImmediate(SimTnc& sim, char c) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
        case 'X':
            sim.transmitting = false;
            sim.transmitBuffer.clear();
            sim.nextCharOnAir = kNever;
            sim.mode = TncMode::Command;
            EmitPrompt(sim);
            break;
        case 'T':
            if (sim.mode == TncMode::Navtex || sim.transmitting) break;
            sim.transmitting = true;
            sim.receiveWhenEmpty = false;
            sim.sentThisOver.clear();
            StartSending(sim);
            break;
        case 'R':
            GoReceive(sim);
            break;
        case 'E':
            if (sim.transmitBuffer.empty()) {
                GoReceive(sim);
            } else if (sim.transmitting) {
                sim.receiveWhenEmpty = true;
            }
            break;
        case 'I':
            ChangeSetting(sim, Command::Invert,
                          std::string(OnOffText(!SettingOn(sim, Command::Invert))));
            break;
        case 'S':
            StepShift(sim);
            break;
        default:
            if (c >= '0' && c <= '9') StepSpeed(sim, c);
            break;  // L and U (CW speed lock) and the rest are taken silently
    }
}

void PutNextCharOnAir(SimTnc& sim) {
    sim.nextCharOnAir = kNever;
    if (!sim.transmitting || sim.transmitBuffer.empty()) return;
    char c = sim.transmitBuffer.front();
    sim.transmitBuffer.erase(0, 1);
    // Baudot, AMTOR and Morse know no small letters.
    if (sim.mode != TncMode::Ascii)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (SettingOn(sim, Command::XmitEcho)) Emit(sim, std::string_view(&c, 1));
    sim.sentThisOver += c;
    if (sim.sentThisOver.size() > kMaxOverText) sim.sentThisOver.erase(0, kMaxOverText / 2);
    // "+?" is the AMTOR changeover: the other station has the turn.
    bool changeover = sim.mode == TncMode::AmtorArq && sim.sentThisOver.ends_with("+?");
    if (changeover || (sim.transmitBuffer.empty() && sim.receiveWhenEmpty)) {
        GoReceive(sim);
        return;
    }
    StartSending(sim);
}

void FireHfAnswer(SimTnc& sim, const SimEvent& event) {
    const Station& s = sim.world.stations[event.station];
    if (sim.transmitting || !WorksIn(s, sim.mode)) return;  // not listening on that mode now
    std::string text = s.reply.empty() ? "{MYCALL} DE {CALL} {CALL} K" : s.reply;
    text = ReplaceAll(Expand(sim, text), "{CALL}", s.call);
    HearLine(sim, sim.mode == TncMode::Ascii ? text : Upper(text));
}

void FireBroadcast(SimTnc& sim, size_t index) {
    const Broadcast& b = sim.world.broadcasts[index];
    if (sim.transmitting || b.mode != WorldModeName(sim.mode)) return;
    if (sim.output.size() > kMonitorBacklog) return;
    HearLine(sim, Expand(sim, b.text));
}

}  // namespace tncsim
