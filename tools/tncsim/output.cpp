// tools/tncsim/output.cpp — what the device sends the terminal, kept until the line takes it,
// and the notices for the log.
#include "sim_internal.h"

namespace tncsim {

void Emit(SimTnc& sim, std::string_view bytes) {
    if (bytes.empty()) return;
    if (sim.output.size() + bytes.size() > kMaxOutput) {
        // One notice covers a whole run of lost output: the flag stays set until SimTakeOutput
        // clears it.
        if (!sim.outputOverflowed) {
            sim.notices.push_back("output full: the terminal reads nothing, output is lost");
        }
        sim.outputOverflowed = true;
        return;
    }
    // Bytes go in whole or not at all, so a call that does not fit leaves both the buffer and the
    // line-start flag as they were.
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

std::string SimTakeOutput(SimTnc& sim) {
    std::string bytes;
    // The swap empties the buffer, but outputAtLineStart stays: the next EmitLine still has to
    // know how the bytes taken here ended.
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
