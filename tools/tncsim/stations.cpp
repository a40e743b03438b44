// tools/tncsim/stations.cpp — what the packet stations of the world answer once connected:
// the mailbox, the node, the chat station and the file server.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "control_chars.h"
#include "sim_internal.h"
#include "text_util.h"

namespace tncsim {
namespace {

constexpr size_t kMaxDraftLines = 200;

struct Reply {
    std::string text;  // lines, each ended by CR LF
    bool hangUp = false;
};

void AddLine(Reply& reply, std::string_view line) {
    reply.text += line;
    reply.text += "\r\n";
}

bool IsNumber(std::string_view word) {
    if (word.empty()) return false;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool IsGoodbye(const std::string& command) {
    return command == "B" || command == "BYE";
}

std::string MessageSize(const MailMessage& m) {
    size_t size = 0;
    for (const std::string& line : m.lines) size += line.size() + 2;
    return std::to_string(size);
}

std::string ListingRow(const MailMessage& m) {
    char row[160];
    std::snprintf(row, sizeof row, "%-5d P%c %-4s %-6s %-5s %s %s %s", m.number, m.read ? 'Y' : 'N',
                  MessageSize(m).c_str(), m.to.c_str(), m.from.c_str(), m.date.c_str(),
                  m.time.c_str(), m.subject.c_str());
    return row;
}

// A mailbox that hangs up in the middle of a read sends the start of the message, then the
// link goes down; the message stays unread.
void ReadMessage(const Station& box, Reply& reply, MailMessage& m) {
    AddLine(reply, "MSG#" + std::to_string(m.number) + " " + m.date + " " + m.time + " FROM " +
                       m.from + " TO " + m.to);
    AddLine(reply, "SUBJECT: " + m.subject);
    if (box.fault == StationFault::HangUp) {
        if (!m.lines.empty()) AddLine(reply, m.lines.front());
        reply.hangUp = true;
        return;
    }
    // A mailbox ends a message with its text; the prompt that follows says it is over.
    for (const std::string& line : m.lines) AddLine(reply, line);
    m.read = true;
}

void MailboxCommand(SimTnc& sim, Station& box, const std::vector<std::string>& w, Reply& reply) {
    std::string mycall = Setting(sim, Command::MyCall);
    std::string command = Upper(w[0]);
    std::string arg = w.size() > 1 ? Upper(w[1]) : "";
    auto find = [&](std::string_view number) -> MailMessage* {
        for (MailMessage& m : box.messages) {
            if (IsNumber(number) && m.number == std::atoi(std::string(number).c_str())) return &m;
        }
        return nullptr;
    };
    if (command == "L" || command == "LIST" || command == "LM" || command == "LL") {
        bool mine = command == "LM";
        AddLine(reply, "MSG#  ST SIZE TO     FROM  DATE              SUBJECT");
        for (const MailMessage& m : box.messages) {
            if (!mine || m.to == mycall) AddLine(reply, ListingRow(m));
        }
    } else if (command == "RM" || ((command == "R" || command == "READ") && arg.empty())) {
        bool any = false;
        for (MailMessage& m : box.messages) {
            if (m.to == mycall && !m.read) {
                ReadMessage(box, reply, m);
                any = true;
                if (reply.hangUp) return;
            }
        }
        if (!any) AddLine(reply, "NO MESSAGES FOR " + mycall);
    } else if (command == "R" || command == "READ" || IsNumber(command)) {
        MailMessage* m = find(IsNumber(command) ? command : arg);
        if (m) {
            ReadMessage(box, reply, *m);
            if (reply.hangUp) return;
        } else {
            AddLine(reply, "NO SUCH MESSAGE");
        }
    } else if (command == "K" || command == "KILL") {
        MailMessage* m = find(arg);
        if (m) {
            AddLine(reply, "MSG#" + std::to_string(m->number) + " KILLED");
            box.messages.erase(box.messages.begin() + (m - box.messages.data()));
        } else {
            AddLine(reply, "NO SUCH MESSAGE");
        }
    } else if ((command == "S" || command == "SP" || command == "SB") && !arg.empty()) {
        sim.link.compose = ComposeStep::Subject;
        sim.link.draft = MailMessage{};
        sim.link.draft.to = arg;
        AddLine(reply, "SUBJECT:");
        return;
    } else if (command == "J") {
        std::string calls = "HEARD:";
        for (const HeardStation& h : sim.heard) calls += " " + h.call;
        AddLine(reply, calls);
    } else if (command == "H" || command == "HELP" || command == "?") {
        AddLine(reply, "B bye, J heard, K n kill, L list, LM list mine, R n read, RM read mine,");
        AddLine(reply, "S CALL send");
    } else {
        AddLine(reply, "INVALID COMMAND");
    }
    if (!box.prompt.empty()) AddLine(reply, Expand(sim, box.prompt));
}

// A message being entered: subject, then text until "/EX" or Ctrl-Z.
void ComposeLine(SimTnc& sim, Station& box, std::string_view line, Reply& reply) {
    MailMessage& draft = sim.link.draft;
    if (sim.link.compose == ComposeStep::Subject) {
        draft.subject = std::string(Trim(line));
        sim.link.compose = ComposeStep::Text;
        AddLine(reply, "ENTER MESSAGE--END WITH CTRL-Z OR /EX ON A SINGLE LINE");
        return;
    }
    size_t ctrlZ = line.find(Control::CtrlZ);
    std::string_view text = line.substr(0, ctrlZ);
    bool endMark = Upper(Trim(line)) == "/EX";
    bool ends = endMark || ctrlZ != std::string_view::npos;
    // Text in front of a Ctrl-Z still belongs to the message.
    if (!endMark && !(ends && text.empty()) && draft.lines.size() < kMaxDraftLines) {
        draft.lines.emplace_back(text);
    }
    if (!ends) return;
    int number = 1;
    for (const MailMessage& m : box.messages) number = std::max(number, m.number + 1);
    draft.number = number;
    draft.from = Setting(sim, Command::MyCall);
    std::string clock = ClockText(sim);
    draft.date = clock.substr(0, 8);
    draft.time = clock.substr(9);
    if (box.messages.size() >= kMaxMessages) box.messages.erase(box.messages.begin());
    box.messages.push_back(draft);
    sim.link.compose = ComposeStep::None;
    AddLine(reply, "MSG# " + std::to_string(number) + " SAVED");
    if (!box.prompt.empty()) AddLine(reply, Expand(sim, box.prompt));
}

std::string NodeHeader(const Station& node) {
    return node.alias + ":" + node.call + "} ";
}

void NodeCommand(SimTnc& sim, const Station& node, const std::vector<std::string>& w,
                 Reply& reply) {
    std::string command = Upper(w[0]);
    if ((command == "C" || command == "CONNECT") && w.size() > 1) {
        std::string call = Upper(w[1]);
        std::optional<RouteResult> routed;
        for (const NodeRoute& r : node.routes) {
            if (r.call == call) routed = r.result;
        }
        int onward = FindStation(sim.world, call);
        bool reachable = onward != NoStation && sim.world.stations[onward].kind != StationKind::Hf;
        RouteResult result = routed       ? *routed
                             : !reachable ? RouteResult::Failure
                             : sim.world.stations[onward].kind == StationKind::Busy
                                 ? RouteResult::Busy
                                 : RouteResult::Connected;
        if (result == RouteResult::Connected) {
            AddLine(reply, NodeHeader(node) + "Connected to " + call);
            if (reachable) {
                sim.link.onward = onward;
                reply.text += StationGreeting(sim, onward);
            }
            return;
        }
        AddLine(reply, NodeHeader(node) +
                           (result == RouteResult::Busy ? "Busy from " : "Failure with ") + call);
    } else if (command == "N" || command == "NODES" || command == "R" || command == "ROUTES") {
        std::string calls = NodeHeader(node) + "Routes:";
        for (const NodeRoute& r : node.routes) calls += " " + r.call;
        AddLine(reply, calls);
    } else {
        AddLine(reply, NodeHeader(node) + "Invalid command (" + command + ")");
    }
    if (!node.prompt.empty()) AddLine(reply, Expand(sim, node.prompt));
}

// A file being uploaded: its lines until "/EX" or Ctrl-Z; then it replaces a file of that name.
void UploadLine(SimTnc& sim, Station& server, std::string_view line, Reply& reply) {
    StationFile& upload = sim.link.upload;
    size_t ctrlZ = line.find(Control::CtrlZ);
    std::string_view text = line.substr(0, ctrlZ);
    bool endMark = Upper(Trim(line)) == "/EX";
    bool ends = endMark || ctrlZ != std::string_view::npos;
    if (!endMark && !(ends && text.empty()) && upload.lines.size() < kMaxDraftLines) {
        upload.lines.emplace_back(text);
    }
    if (!ends) return;
    sim.link.uploading = false;
    std::erase_if(server.files,
                  [&](const StationFile& f) { return Upper(f.name) == Upper(upload.name); });
    server.files.push_back(upload);
    AddLine(reply, upload.name + " SAVED, " + std::to_string(upload.lines.size()) + " LINES");
    if (!server.prompt.empty()) AddLine(reply, Expand(sim, server.prompt));
}

void FilesCommand(SimTnc& sim, const Station& server, const std::vector<std::string>& w,
                  Reply& reply) {
    std::string command = Upper(w[0]);
    if ((command == "U" || command == "UPLOAD" || command == "PUT") && w.size() > 1) {
        sim.link.uploading = true;
        sim.link.upload = StationFile{w[1], {}};
        AddLine(reply, "SEND " + w[1] + ", END WITH /EX OR CTRL-Z");
        return;
    }
    if (command == "DIR" || command == "L" || command == "LIST" || command == "W") {
        for (const StationFile& f : server.files) {
            size_t size = 0;
            for (const std::string& line : f.lines) size += line.size() + 2;
            AddLine(reply, f.name + " " + std::to_string(size));
        }
    } else if ((command == "D" || command == "DOWNLOAD" || command == "R" || command == "READ" ||
                command == "GET") &&
               w.size() > 1) {
        const StationFile* found = nullptr;
        for (const StationFile& f : server.files) {
            if (Upper(f.name) == Upper(w[1])) found = &f;
        }
        if (!found) {
            AddLine(reply, "FILE NOT FOUND: " + w[1]);
        } else {
            for (const std::string& line : found->lines) AddLine(reply, line);
            AddLine(reply,
                    server.fileEnd == FileEnd::CtrlZ ? std::string(1, Control::CtrlZ) : "/EX");
        }
    } else {
        AddLine(reply, "INVALID COMMAND");
    }
    if (!server.prompt.empty()) AddLine(reply, Expand(sim, server.prompt));
}

}  // namespace

std::string StationGreeting(SimTnc& sim, int index) {
    const Station& s = sim.world.stations[index];
    Reply reply;
    for (const std::string& line : s.signon) AddLine(reply, Expand(sim, line));
    if (s.kind == StationKind::Mailbox) {
        std::string mycall = Setting(sim, Command::MyCall);
        int waiting = 0;
        for (const MailMessage& m : s.messages) waiting += m.to == mycall && !m.read;
        if (!s.messages.empty()) {
            AddLine(reply, "THERE ARE " + std::to_string(s.messages.size()) +
                               " MESSAGES NUMBERED " + std::to_string(s.messages.front().number) +
                               "-" + std::to_string(s.messages.back().number));
        }
        AddLine(reply, "YOU HAVE " + std::to_string(waiting) + " MESSAGE(S) WAITING");
    }
    if (!s.prompt.empty()) AddLine(reply, Expand(sim, s.prompt));
    return reply.text;
}

void StationHearsLine(SimTnc& sim, std::string_view line) {
    int index = sim.link.onward != NoStation ? sim.link.onward : sim.link.station;
    if (index == NoStation) return;
    Station& station = sim.world.stations[index];
    Reply reply;
    std::vector<std::string> w = Words(line);
    if (station.kind == StationKind::Mailbox && sim.link.compose != ComposeStep::None) {
        ComposeLine(sim, station, line, reply);
    } else if (station.kind == StationKind::Files && sim.link.uploading) {
        UploadLine(sim, station, line, reply);
    } else if (w.empty()) {
        if (!station.prompt.empty()) AddLine(reply, Expand(sim, station.prompt));
    } else if (IsGoodbye(Upper(w[0]))) {
        reply.hangUp = true;
    } else if (station.kind == StationKind::Mailbox) {
        MailboxCommand(sim, station, w, reply);
    } else if (station.kind == StationKind::Node) {
        NodeCommand(sim, station, w, reply);
    } else if (station.kind == StationKind::Files) {
        FilesCommand(sim, station, w, reply);
    } else {
        std::string answer = station.reply.empty() ? "{LINE}" : station.reply;
        AddLine(reply, ReplaceAll(Expand(sim, answer), "{LINE}", line));
    }
    SimTime delay = StationDelay(sim, index, sim.world.replyDelay);
    if (!reply.text.empty()) Schedule(sim, delay, EventKind::StationText, reply.text);
    if (reply.hangUp) StationHangsUp(sim, delay);
}

}  // namespace tncsim
