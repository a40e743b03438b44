// tools/tncsim/monitor.cpp — the packet monitor: which overheard frames are shown and how, the
// heard list, and the device's date and time.
//
// Which frames the monitor shows, with MONITOR ON and the device in command or converse mode:
//   UI frames (beacons, CQs, mail notices)     with MBEACON ON
//   I frames (other stations' traffic)          with MALL ON
//   C, D, UA, DM (connects and disconnects)     with MALL ON and MCOM ON
//   RR, RNR, REJ (responses)                    with MALL ON and MRESP ON
//   frames to the own call                      always
// While the device has a link of its own, only with MCON ON.
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "sim_internal.h"
#include "text_util.h"
#include "world_names.h"

namespace tncsim {
namespace {

constexpr size_t DateLength = 8;  // "MM/DD/YY", before the blank and the time of day

int64_t ClockNow(const SimTnc& sim) {
    return sim.clockAtZero + sim.now / 1000;
}

std::string ClockTextAt(int64_t clock) {
    time_t t = static_cast<time_t>(clock);
    struct tm parts {};
    gmtime_r(&t, &parts);
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d", parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_year % 100, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

bool MonitorShows(const SimTnc& sim, const Traffic& t) {
    if (!SettingOn(sim, Command::Monitor)) return false;
    if (IsHfMode(sim.mode)) return false;
    if (sim.output.size() > kMonitorBacklog) return false;  // nobody is reading
    if (sim.link.state != LinkState::Idle && !SettingOn(sim, Command::MCon)) return false;
    if (t.destination == Setting(sim, Command::MyCall)) return true;
    switch (t.type) {
        case FrameType::Ui:
            return SettingOn(sim, Command::MBeacon);
        case FrameType::I:
            return SettingOn(sim, Command::MAll);
        case FrameType::Rr:
        case FrameType::Rnr:
        case FrameType::Rej:
            return SettingOn(sim, Command::MAll) && SettingOn(sim, Command::MResp);
        default:
            return SettingOn(sim, Command::MAll) && SettingOn(sim, Command::MCom);
    }
}

// A mailbox's notice names every call that has unread mail there; no notice without mail.
std::string MailNotice(const SimTnc& sim, int mailbox) {
    std::vector<std::string> calls;
    for (const MailMessage& m : sim.world.stations[mailbox].messages) {
        if (!m.read && std::find(calls.begin(), calls.end(), m.to) == calls.end()) {
            calls.push_back(m.to);
        }
    }
    if (calls.empty()) return "";
    std::string text = "Mail for:";
    for (const std::string& call : calls) text += " " + call;
    return text;
}

}  // namespace

void FireTraffic(SimTnc& sim, size_t index) {
    const Traffic& t = sim.world.traffic[index];
    std::string text = Expand(sim, t.text);
    if (t.mailboxStation != NoStation) {
        text = MailNotice(sim, t.mailboxStation);
        if (text.empty()) return;
    }
    bool repeated = std::any_of(t.digipeaters.begin(), t.digipeaters.end(),
                                [](const std::string& d) { return d.ends_with("*"); });
    NoteHeard(sim, t.source, !repeated);
    if (!MonitorShows(sim, t)) return;
    std::string header = t.source + ">" + t.destination;
    for (const std::string& digi : t.digipeaters) header += "," + digi;
    header += " <" + std::string(Name(t.type)) + ">";
    if (SettingOn(sim, Command::MStamp)) header += " [" + ClockText(sim) + "]";
    if (text.empty()) return Emit(sim, header + "\r\n");
    header += ":";
    Emit(sim, header + (SettingOn(sim, Command::HeaderLn) ? "\r\n" : "") + text + "\r\n");
}

void NoteHeard(SimTnc& sim, std::string_view call, bool direct) {
    int64_t clock = ClockNow(sim);
    for (HeardStation& h : sim.heard) {
        if (h.call == call) {
            h.direct = direct;
            h.clock = clock;
            return;
        }
    }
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
    std::stable_sort(heard.begin(), heard.end(), [](const HeardStation& a, const HeardStation& b) {
        return a.clock > b.clock;
    });
    std::vector<std::string> lines;
    for (const HeardStation& h : heard) {
        char line[64];
        std::snprintf(line, sizeof line, "%-10s%c %s", h.call.c_str(), h.direct ? '*' : ' ',
                      ClockTextAt(h.clock).c_str());
        lines.push_back(line);
    }
    return lines;
}

std::string ClockText(const SimTnc& sim) {
    return ClockTextAt(ClockNow(sim));
}

std::string DateText(const SimTnc& sim) {
    return ClockText(sim).substr(0, DateLength);
}

std::string TimeText(const SimTnc& sim) {
    return ClockText(sim).substr(DateLength + 1);
}

bool SetClock(SimTnc& sim, std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') return false;
        digits += c;
    }
    if (digits.size() != 10 && digits.size() != 12) return false;
    auto field = [&](size_t at) { return (digits[at] - '0') * 10 + (digits[at + 1] - '0'); };
    struct tm parts {};
    int year = field(0);
    parts.tm_year = (year < 70 ? 2000 + year : 1900 + year) - 1900;
    parts.tm_mon = field(2) - 1;
    parts.tm_mday = field(4);
    parts.tm_hour = field(6);
    parts.tm_min = field(8);
    parts.tm_sec = digits.size() == 12 ? field(10) : 0;
    if (parts.tm_mon < 0 || parts.tm_mon > 11 || parts.tm_mday < 1 || parts.tm_mday > 31 ||
        parts.tm_hour > 23 || parts.tm_min > 59 || parts.tm_sec > 59) {
        return false;
    }
    sim.clockAtZero = static_cast<int64_t>(timegm(&parts)) - sim.now / 1000;
    return true;
}

}  // namespace tncsim
