// tools/tncsim/hf_receive.cpp — text heard on HF: it reaches the terminal one character at a
// time, at the pace the mode carries it, with the device's own line ends.
#include "sim_internal.h"

namespace tncsim {
namespace {

// What is on the air for the receiver beyond this is not heard: a receiver hears one signal.
constexpr size_t kMaxHearingBacklog = 4096;

void ScheduleNextHeard(SimTnc& sim) {
    sim.nextCharHeard = sim.hearing.text.empty() ? kNever : sim.now + CharacterTime(sim);
}

}  // namespace

void HearLine(SimTnc& sim, std::string_view text) {
    HfReception& hearing = sim.hearing;
    if (hearing.text.size() + text.size() > kMaxHearingBacklog) return;
    if (hearing.text.empty()) hearing = HfReception{{}, sim.mode, true};
    hearing.text += text;
    hearing.text += "\r\n";
    if (sim.nextCharHeard == kNever) ScheduleNextHeard(sim);
}

void PutNextHeardChar(SimTnc& sim) {
    sim.nextCharHeard = kNever;
    HfReception& hearing = sim.hearing;
    // Transmitting, or tuned to another mode: the rest of the text goes by unheard.
    if (sim.transmitting || sim.mode != hearing.mode) {
        hearing.text.clear();
        return;
    }
    if (hearing.text.empty()) return;
    // A line heard behind text that ended elsewhere begins on a line of its own.
    if (hearing.lineStart && !sim.outputAtLineStart) hearing.text.insert(0, "\r\n");
    size_t count = CharacterTime(sim) == 0 ? hearing.text.size() : 1;
    std::string out = hearing.text.substr(0, count);
    hearing.text.erase(0, count);
    hearing.lineStart = out.back() == '\n';
    Emit(sim, out);
    ScheduleNextHeard(sim);
}

}  // namespace tncsim
