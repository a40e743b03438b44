// tests/rig/sim_break.cpp — a break signal in virtual time: it comes at a given moment, and the
// first wait that looks after it ends the program as the Linux one would
#include <climits>

#include "rig/sim_host.h"

void SimProcess::CheckBreak() {
    if (BreakAtMicros < 0 || Clock->NowMicros < BreakAtMicros) return;
    BreakAtMicros = -1;
    BrokenAtMicros = Clock->NowMicros;
    Exit(255, "");
}

int64_t SimProcess::NextBreak(void* process) {
    int64_t at = static_cast<SimProcess*>(process)->BreakAtMicros;
    return at < 0 ? INT64_MAX : at;
}
