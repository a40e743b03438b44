// tools/tncsim/hf_modes.cpp — the HF data modes: the transmit buffer and its pace on the air,
// the Ctrl-C directives, and the HF stations that answer a CQ.
#include <algorithm>
#include <cctype>
#include <iterator>

#include "control_chars.h"
#include "hf_mode_table.h"
#include "sim_internal.h"
#include "text_util.h"

namespace tncsim {
namespace {

constexpr size_t kMaxOverText = 512;

// A call to any station that hears it.
constexpr std::string_view GeneralCall = "CQ";
// An HF station's answer, where "{CALL}" is its own call, unless the world gives it another.
constexpr std::string_view StationCall = "{CALL}";
constexpr std::string_view UsualAnswer = "{MYCALL} DE {CALL} {CALL} K";

// The shifts Ctrl-C S steps through, in Hz, and the modem's own.
constexpr std::string_view ShiftSteps[] = {"170", "425", "850", "MODEM"};

// Text in the mode reaches a station that works in it.
bool WorksIn(const Station& station, TncMode mode) {
    const HfModeInfo* hf = HfMode(mode);
    return hf &&
           std::find(station.modes.begin(), station.modes.end(), hf->air) != station.modes.end();
}

// Characters a second on the air; outside the HF modes nothing is on the air, and any pace does.
double CharactersPerSecond(const SimTnc& sim) {
    constexpr double PaceOutsideHf = 10;
    const HfModeInfo* hf = HfMode(sim.mode);
    if (!hf) return PaceOutsideHf;
    return hf->speed ? sim.*hf->speed / hf->speedPerCharacter : hf->charactersPerSecond;
}

// A link that comes up switches to converse mode under a text still going on the air: what is
// left of it goes as in any mode but ASCII.
bool CarriesSmallLetters(TncMode mode) {
    const HfModeInfo* hf = HfMode(mode);
    return hf && hf->smallLetters;
}

std::string Banner(const SimTnc& sim, const HfModeInfo& hf) {
    std::string banner = "-";
    banner += hf.banner;
    if (hf.speed) {
        banner += ' ';
        banner += std::to_string(sim.*hf.speed);
    }
    banner += '-';
    return banner;
}

// Safe to call after every byte: the kNever test keeps a new byte from pushing back a character
// that is already due.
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
        if (over.find(GeneralCall) == std::string::npos && over.find(s.call) == std::string::npos) {
            continue;
        }
        Schedule(sim, StationDelay(sim, static_cast<int>(i), sim.world.answerDelay),
                 EventKind::HfAnswer, "", static_cast<int>(i));
        return;
    }
}

void LeaveHfMode(SimTnc& sim) {
    sim.transmitting = false;
    sim.transmitBuffer.clear();
    sim.nextCharOnAir = kNever;
    sim.mode = TncMode::Command;
    EmitPrompt(sim);
}

void Transmit(SimTnc& sim) {
    if (HfMode(sim.mode)->receiveOnly || sim.transmitting) return;
    sim.transmitting = true;
    sim.receiveWhenEmpty = false;
    sim.sentThisOver.clear();
    StartSending(sim);
}

void ReceiveOnceSent(SimTnc& sim) {
    if (sim.transmitBuffer.empty()) {
        GoReceive(sim);
    } else if (sim.transmitting) {
        sim.receiveWhenEmpty = true;
    }
}

void StepShift(SimTnc& sim) {
    std::string now = Upper(Trim(Setting(sim, Command::Shift)));
    size_t next = 0;
    for (size_t i = 0; i < std::size(ShiftSteps); ++i) {
        if (now == ShiftSteps[i]) next = (i + 1) % std::size(ShiftSteps);
    }
    ChangeSetting(sim, Command::Shift, std::string(ShiftSteps[next]));
}

void StepSpeed(SimTnc& sim, char digit) {
    const HfModeInfo* hf = HfMode(sim.mode);
    if (!hf || !hf->speedByDigits) return;
    sim.*hf->speed = digit == '0' ? sim.*hf->typedSpeed : SpeedSteps[digit - '1'];
}

}  // namespace

SimTime CharacterTime(const SimTnc& sim) {
    // A scale of 0 or less means no pacing: the next character is due at once. The test also keeps
    // the division below from dividing by zero.
    if (sim.world.txScale <= 0) return 0;
    // The fraction of a millisecond is cut off: RTTY at 45 sends 6 characters a second, so at
    // scale 1 the result is 166.
    return static_cast<SimTime>(1000.0 / (CharactersPerSecond(sim) * sim.world.txScale));
}

void EnterHfMode(SimTnc& sim, const HfModeInfo& hf) {
    sim.mode = hf.mode;
    sim.transmitting = false;
    sim.receiveWhenEmpty = false;
    sim.transmitBuffer.clear();
    sim.nextCharOnAir = kNever;
    sim.sentThisOver.clear();
    Emit(sim, "\r\n" + Banner(sim, hf) + "\r\n");
}

void HfByte(SimTnc& sim, char c) {
    if (c == Control::CtrlX) {
        sim.transmitBuffer.clear();
        sim.nextCharOnAir = kNever;
        if (sim.receiveWhenEmpty) GoReceive(sim);
        return;
    }
    if (HfMode(sim.mode)->receiveOnly) return;
    if (sim.transmitBuffer.size() >= kMaxTransmitBuffer) return;
    sim.transmitBuffer += c;
    if (SettingOn(sim, Command::Echo)) Emit(sim, std::string_view(&c, 1));
    StartSending(sim);
}

void HfImmediate(SimTnc& sim, char c) {
    switch (DirectiveOf(c)) {
        case Directive::Leave:
            return LeaveHfMode(sim);
        case Directive::Transmit:
            return Transmit(sim);
        case Directive::Receive:
            return GoReceive(sim);
        case Directive::ReceiveWhenEmpty:
            return ReceiveOnceSent(sim);
        case Directive::Invert:
            return ChangeSetting(sim, Command::Invert,
                                 std::string(OnOffText(!SettingOn(sim, Command::Invert))));
        case Directive::Shift:
            return StepShift(sim);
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
    if (!CarriesSmallLetters(sim.mode)) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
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
    std::string text = s.reply.empty() ? std::string(UsualAnswer) : s.reply;
    text = ReplaceAll(Expand(sim, text), StationCall, s.call);
    HearLine(sim, CarriesSmallLetters(sim.mode) ? text : Upper(text));
}

void FireBroadcast(SimTnc& sim, size_t index) {
    const Broadcast& b = sim.world.broadcasts[index];
    const HfModeInfo* hf = HfMode(sim.mode);
    if (sim.transmitting || !hf || b.mode != hf->air) return;
    if (sim.output.size() > kMonitorBacklog) return;
    HearLine(sim, Expand(sim, b.text));
}

}  // namespace tncsim
