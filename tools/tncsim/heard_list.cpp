// tools/tncsim/heard_list.cpp — the stations the device has heard, newest first, each with
// whether it was heard directly or through a digipeater.
#include <algorithm>
#include <cstdio>

#include "sim_internal.h"

namespace tncsim {

// A call has one entry, and hearing it again updates that entry in place. The direct mark tells of
// the latest hearing only: a station heard directly and then through a digipeater loses it.
void NoteHeard(SimTnc& sim, std::string_view call, bool direct) {
    int64_t clock = ClockNow(sim);
    for (HeardStation& h : sim.heard) {
        if (h.call == call) {
            h.direct = direct;
            h.clock = clock;
            return;
        }
    }
    // A full list gives up the entry with the lowest clock, the first stored one on a tie. These
    // are readings of the device's clock, so setting it back makes later hearings look older.
    if (sim.heard.size() >= kMaxHeard) {
        auto oldest = std::min_element(
            sim.heard.begin(), sim.heard.end(),
            [](const HeardStation& a, const HeardStation& b) { return a.clock < b.clock; });
        sim.heard.erase(oldest);
    }
    sim.heard.push_back({std::string(call), direct, clock});
}

std::vector<std::string> HeardList(const SimTnc& sim) {
    std::vector<HeardStation> heard = sim.heard;
    // Sorting works on a copy, so the stored order stays. Stations heard in the same second keep
    // that order among themselves.
    std::stable_sort(heard.begin(), heard.end(), [](const HeardStation& a, const HeardStation& b) {
        return a.clock > b.clock;
    });
    std::vector<std::string> lines;
    for (const HeardStation& h : heard) {
        char line[64];
        // The call is padded to ten places, then '*' marks a direct hearing: "N0ABC     * 01/21/07
        // 10:01:43". An overlong line is cut to fit the buffer.
        std::snprintf(line, sizeof line, "%-10s%c %s", h.call.c_str(), h.direct ? '*' : ' ',
                      ClockTextAt(h.clock).c_str());
        lines.push_back(line);
    }
    return lines;
}

}  // namespace tncsim
