// tools/tncsim/amtor_link.cpp — AMTOR ARQ: a call to a station by its SELCAL, and the link.
#include <algorithm>
#include <cctype>

#include "sim_internal.h"
#include "text_util.h"

namespace tncsim {
namespace {

bool WorksInAmtor(const Station& s) {
    return std::find(s.modes.begin(), s.modes.end(), AirMode::Amtor) != s.modes.end();
}

}  // namespace

// The four letters of the usual rule: the first letter, then the letters around the call's
// first digit (Q1XY gives QQXY, QA1XY gives QAXY, Q1XYZ gives QXYZ).
std::string SelcalOf(std::string_view call) {
    std::string c = Upper(call);
    size_t digit = c.size();
    for (size_t i = 0; i < c.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(c[i]))) {
            digit = i + 1;
            break;
        }
    }
    if (c.size() < 4) return "";
    if (c.size() == 4) {
        if (digit == 2) return std::string{c[0], c[0], c[2], c[3]};
        if (digit == 3) return std::string{c[0], c[0], c[1], c[3]};
        return std::string{c[0], c[0]};
    }
    if (digit == 2) return std::string{c[0], c[2], c[3], c[4]};
    if (digit == 3 && c.size() == 5) return std::string{c[0], c[1], c[3], c[4]};
    if (digit == 3) return std::string{c[0], c[3], c[4], c[5]};
    return std::string(1, c[0]);
}

// An AMTOR station of the world whose SELCAL is called answers after its connect delay; nobody
// else does, and the device stays in standby.
void CallArq(SimTnc& sim, std::string_view selcal) {
    std::string wanted = Upper(Trim(selcal));
    for (size_t i = 0; i < sim.world.stations.size(); ++i) {
        const Station& s = sim.world.stations[i];
        if (s.kind != StationKind::Hf || !WorksInAmtor(s) || SelcalOf(s.call) != wanted) continue;
        Schedule(sim, StationDelay(sim, static_cast<int>(i), sim.world.connectDelay),
                 EventKind::ArqLinked, wanted, static_cast<int>(i));
        return;
    }
}

// The caller is the sending side once linked: what the terminal types goes on the air until the
// changeover "+?" hands the turn over.
void ArqLinked(SimTnc& sim, const SimEvent& event) {
    if (sim.mode != TncMode::AmtorArq) return;
    EmitLine(sim, "<LINKED TO " + event.text + ">");
    sim.transmitting = true;
    sim.receiveWhenEmpty = false;
    sim.sentThisOver.clear();
    PutNextCharOnAir(sim);
}

}  // namespace tncsim
