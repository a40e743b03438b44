// tools/tncsim/hostile.cpp — the hostile station: its world statements, its texts and its clock.
#include "hostile.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "sim_internal.h"
#include "text_util.h"
#include "world_names.h"

namespace tncsim {
namespace {

// Lets the texts below be written with a short sign: "@-1" becomes "EVIL-1".
std::string Marked(std::string_view text) {
    return ReplaceAll(std::string(text), "@", std::string(HostileMarker));
}

void EmitLines(SimTnc& sim, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) EmitLine(sim, line);
}

void SendEscapes(SimTnc& sim) {
    EmitLines(sim, HostileEscapeLines(sim));
}

void SendLongLine(SimTnc& sim) {
    EmitLine(sim, HostileLongText());
}

void SendLinkTexts(SimTnc& sim) {
    EmitLines(sim, HostileLinkTexts(sim.hostileRound++));
}

void SendMailNotice(SimTnc& sim) {
    EmitLines(sim, HostileMailNotice(sim));
}

// The acts that come again and again, in the order of SimTnc::hostileDue.
struct PeriodicAct {
    std::string_view name;  // in the world file
    SimTime Hostile::*every;
    void (*send)(SimTnc& sim);
};

constexpr PeriodicAct PeriodicActs[] = {
    {"escapes", &Hostile::escapes, SendEscapes},
    {"long-lines", &Hostile::longLines, SendLongLine},
    {"link-texts", &Hostile::linkTexts, SendLinkTexts},
    {"mail-notice", &Hostile::mailNotice, SendMailNotice},
};

// The behaviours that are on or off.
struct Behaviour {
    std::string_view name;
    bool Hostile::*on;
};

constexpr Behaviour Behaviours[] = {
    {"endless-heard", &Hostile::endlessHeard},
    {"no-prompt", &Hostile::noPrompt},
};

constexpr std::string_view HangupName = "hangup";

// "set hostile on|off": every behaviour but the hang-up.
std::string SetAllHostile(const std::vector<std::string>& w, Hostile& h) {
    std::optional<bool> on = w.size() == 3 ? OnOffNamed(w[2]) : std::nullopt;
    if (!on) return "hostile is on or off";
    for (const PeriodicAct& act : PeriodicActs) h.*act.every = *on ? EveryWhenAllOn : 0;
    for (const Behaviour& b : Behaviours) h.*b.on = *on;
    if (!*on) h.hangup = LineStays;
    return "";
}

// The interval of a periodic act, or the hang-up's time; none for any other name.
SimTime* HostileTime(std::string_view name, Hostile& h) {
    for (const PeriodicAct& act : PeriodicActs) {
        if (name == act.name) return &(h.*act.every);
    }
    return name == HangupName ? &h.hangup : nullptr;
}

}  // namespace

std::string ParseHostile(const std::vector<std::string>& w, World& world) {
    Hostile& h = world.hostile;
    if (Upper(w[0]) == "SET") return SetAllHostile(w, h);
    std::string what = w.size() >= 2 ? Lower(w[1]) : "";
    for (const Behaviour& b : Behaviours) {
        if (what != b.name) continue;
        if (w.size() != 2) return what + " takes nothing more";
        h.*b.on = true;
        return "";
    }
    SimTime* target = HostileTime(what, h);
    if (!target) {
        return "hostile is escapes, long-lines, link-texts, mail-notice, endless-heard, "
               "no-prompt or hangup";
    }
    if (w.size() != 3 || !ParseSeconds(w[2], *target)) return what + " needs seconds";
    if (target != &h.hangup && *target == 0) return what + " needs a time above 0";
    return "";
}
// "@" stands for the marker in these texts.
std::vector<std::string> HostileEscapeLines(const SimTnc& sim) {
    std::string mycall = Setting(sim, Command::MyCall);
    return {
        Marked("@\x1b[2J-1>MAIL/V <UI>:"),
        "Mail for: " + mycall + Marked(" @\x1b]52;c;RVZJTA==\x07"),
        Marked(std::string(ConnectedText) + "@\x1b]0;@TITLE\x07"),
        Marked("@\x1b>CQ,@\x1b[?1049h <UI>:"),
        Marked("@\x9b"
               "2J>ID,@\x9b"
               "31m <UI>:"),
        Marked("@\x01\x02\x03X\x07\x08\x0c\x0e\x0f\x1a\x7f>BEACON <UI>:"),
        Marked("D ") + std::string(HostileFileName) + Marked(" \x1bP+q@\x1b\\ @"),
        mycall + Marked(" DE @\x1b[6n @\x1b[6n K "),
    };
}

std::string HostileLongText() {
    std::string text;
    while (text.size() < HostileLongLine) text += HostileMarker;
    // The loop may run past the length when the marker does not divide it evenly; this cuts the
    // text to exactly HostileLongLine.
    text.resize(HostileLongLine);
    return text;
}

// A disconnect before any connect, two connects in a row, a disconnect after each of them
// and a connect that comes after the line has gone; the order turns each round.
std::vector<std::string> HostileLinkTexts(size_t round) {
    std::vector<std::string> texts = {
        std::string(DisconnectedText),
        Marked(std::string(ConnectedText) + "@-1"),
        Marked(std::string(ConnectedText) + "@-2"),
        std::string(DisconnectedText),
        std::string(DisconnectedText),
    };
    std::rotate(texts.begin(), texts.begin() + round % texts.size(), texts.end());
    return texts;
}

// A well-formed mailbox beacon: the mail pick-up it asks for is for the own call.
std::vector<std::string> HostileMailNotice(const SimTnc& sim) {
    return {"N0BOX-9>MAIL/V <UI>:", "Mail for: " + Setting(sim, Command::MyCall)};
}

std::string HostileHeardLine(size_t number) {
    // Room for the longest line: 4 characters of marker, up to 20 digits and 24 of fixed text make
    // 48 and the closing null. The %s relies on HostileMarker viewing a null-terminated literal.
    char line[64];
    std::snprintf(line, sizeof line, "%s%zu\x1b[2J*  01/21/07 10:00:00", HostileMarker.data(),
                  number);
    return line;
}

// Gives kNever when nothing is due, which works because kNever is later than any real time.
SimTime HostileNextWake(const SimTnc& sim) {
    SimTime next = sim.endlessHeardDue;
    for (SimTime due : sim.hostileDue) next = std::min(next, due);
    return next;
}

void StartHostile(SimTnc& sim) {
    sim.hostileDue.clear();
    for (const PeriodicAct& act : PeriodicActs) {
        SimTime every = sim.world.hostile.*act.every;
        sim.hostileDue.push_back(every > 0 ? every : kNever);
    }
}

bool FireHostile(SimTnc& sim, SimTime when) {
    if (sim.endlessHeardDue == when) {
        EmitLine(sim, HostileHeardLine(++sim.endlessHeardCount));
        sim.endlessHeardDue = when + HostileHeardEvery;
        return true;
    }
    for (size_t i = 0; i < std::size(PeriodicActs); ++i) {
        if (sim.hostileDue[i] != when) continue;
        sim.hostileDue[i] += sim.world.hostile.*PeriodicActs[i].every;
        PeriodicActs[i].send(sim);
        return true;
    }
    return false;
}

void StartEndlessHeard(SimTnc& sim) {
    // Due at once, so the first line needs no wait. The count is not reset, so numbers run on from
    // an earlier MHEARD.
    sim.endlessHeardDue = sim.now;
}

void StopEndlessHeard(SimTnc& sim) {
    sim.endlessHeardDue = kNever;
}

}  // namespace tncsim
