// tools/tncsim/monitor.cpp — the packet monitor: which overheard frames are shown and how.
//
// Which frames the monitor shows, with MONITOR ON and the device in command or converse mode:
//   UI frames (beacons, CQs, mail notices)     with MBEACON ON
//   I frames (other stations' traffic)          with MALL ON
//   C, D, UA, DM (connects and disconnects)     with MALL ON and MCOM ON
//   RR, RNR, REJ (responses)                    with MALL ON and MRESP ON
//   frames to the own call                      always
// While the device has a link of its own, only with MCON ON.
#include <algorithm>

#include "sim_internal.h"
#include "text_util.h"
#include "world_names.h"

namespace tncsim {
namespace {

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

}  // namespace tncsim
