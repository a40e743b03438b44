// tools/tncsim/hostile.cpp — the hostile station: its world statements, its texts and its clock.
#include "hostile.h"

#include <algorithm>
#include <optional>

#include "sim_internal.h"
#include "text_util.h"
#include "world_names.h"

namespace tncsim {
namespace {

// The periodic acts, in the order of SimTnc::hostileDue.
enum HostileAct { Escapes, LongLines, LinkTexts, MailNotice, ActCount };

SimTime Every(const Hostile& h, int act) {
    switch (act) {
        case Escapes:
            return h.escapes;
        case LongLines:
            return h.longLines;
        case LinkTexts:
            return h.linkTexts;
        default:
            return h.mailNotice;
    }
}

std::string Marked(std::string_view text) {
    return ReplaceAll(std::string(text), "@", std::string(HostileMarker));
}

void EmitLines(SimTnc& sim, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) EmitLine(sim, line);
}

void FireAct(SimTnc& sim, int act) {
    switch (act) {
        case Escapes:
            return EmitLines(sim, HostileEscapeLines(sim));
        case LongLines:
            return EmitLine(sim, HostileLongText());
        case LinkTexts:
            return EmitLines(sim, HostileLinkTexts(sim.hostileRound++));
        default:
            return EmitLines(sim, HostileMailNotice(sim));
    }
}

}  // namespace

std::string ParseHostile(const std::vector<std::string>& w, World& world) {
    Hostile& h = world.hostile;
    bool viaSet = Upper(w[0]) == "SET";
    if (viaSet) {
        std::optional<bool> on = w.size() == 3 ? OnOffNamed(w[2]) : std::nullopt;
        if (!on) return "hostile is on or off";
        SimTime every = *on ? EveryWhenAllOn : 0;
        h.escapes = h.longLines = h.linkTexts = h.mailNotice = every;
        h.endlessHeard = h.noPrompt = *on;
        if (!*on) h.hangup = LineStays;
        return "";
    }
    std::string what = w.size() >= 2 ? Lower(w[1]) : "";
    if (what == "endless-heard" || what == "no-prompt") {
        if (w.size() != 2) return what + " takes nothing more";
        (what == "no-prompt" ? h.noPrompt : h.endlessHeard) = true;
        return "";
    }
    SimTime* target = what == "escapes"       ? &h.escapes
                      : what == "long-lines"  ? &h.longLines
                      : what == "link-texts"  ? &h.linkTexts
                      : what == "mail-notice" ? &h.mailNotice
                      : what == "hangup"      ? &h.hangup
                                              : nullptr;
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
        Marked("*** CONNECTED to @\x1b]0;@TITLE\x07"),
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
    text.resize(HostileLongLine);
    return text;
}

// A disconnect before any connect, two connects in a row, a disconnect after each of them
// and a connect that comes after the line has gone; the order turns each round.
std::vector<std::string> HostileLinkTexts(size_t round) {
    std::vector<std::string> texts = {
        "*** DISCONNECTED",
        Marked("*** CONNECTED to @-1"),
        Marked("*** CONNECTED to @-2"),
        "*** DISCONNECTED",
        "*** DISCONNECTED",
    };
    std::rotate(texts.begin(), texts.begin() + round % texts.size(), texts.end());
    return texts;
}

// A well-formed mailbox beacon: the mail pick-up it asks for is for the own call.
std::vector<std::string> HostileMailNotice(const SimTnc& sim) {
    return {"N0BOX-9>MAIL/V <UI>:", "Mail for: " + Setting(sim, Command::MyCall)};
}

std::string HostileHeardLine(size_t number) {
    char line[64];
    std::snprintf(line, sizeof line, "%s%zu\x1b[2J*  01/21/07 10:00:00", HostileMarker.data(),
                  number);
    return line;
}

SimTime HostileNextWake(const SimTnc& sim) {
    SimTime next = sim.endlessHeardDue;
    for (SimTime due : sim.hostileDue) next = std::min(next, due);
    return next;
}

void StartHostile(SimTnc& sim) {
    sim.hostileDue.clear();
    for (int act = 0; act < ActCount; ++act) {
        SimTime every = Every(sim.world.hostile, act);
        sim.hostileDue.push_back(every > 0 ? every : kNever);
    }
}

bool FireHostile(SimTnc& sim, SimTime when) {
    if (sim.endlessHeardDue == when) {
        EmitLine(sim, HostileHeardLine(++sim.endlessHeardCount));
        sim.endlessHeardDue = when + HostileHeardEvery;
        return true;
    }
    for (int act = 0; act < ActCount; ++act) {
        if (sim.hostileDue[act] != when) continue;
        sim.hostileDue[act] += Every(sim.world.hostile, act);
        FireAct(sim, act);
        return true;
    }
    return false;
}

void StartEndlessHeard(SimTnc& sim) {
    sim.endlessHeardDue = sim.now;
}

void StopEndlessHeard(SimTnc& sim) {
    sim.endlessHeardDue = kNever;
}

}  // namespace tncsim
