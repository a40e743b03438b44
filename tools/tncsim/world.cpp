// tools/tncsim/world.cpp — reading world files.
#include "world.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "hostile.h"
#include "text_util.h"
#include "world_names.h"

namespace tncsim {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "\n" in a world text is a line end on the wire, "\xHH" the byte HH (a control character
// that a station puts on the air, say).
std::string Unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += "\r\n";
            ++i;
        } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
                   HexDigit(text[i + 2]) >= 0 && HexDigit(text[i + 3]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Longer times are taken as a day: nothing in a test or a demo waits longer.
constexpr double kLongestSeconds = 86400;
constexpr double kFastestScale = 1000;

bool ParseKind(std::string_view word, StationKind& kind) {
    struct Name {
        const char* name;
        StationKind kind;
    };
    for (Name n : {Name{"MAILBOX", StationKind::Mailbox},
                   {"NODE", StationKind::Node},
                   {"CHAT", StationKind::Chat},
                   {"FILES", StationKind::Files},
                   {"BUSY", StationKind::Busy},
                   {"HF", StationKind::Hf}}) {
        if (Upper(word) == n.name) {
            kind = n.kind;
            return true;
        }
    }
    return false;
}

bool IsFrameType(const std::string& type) {
    for (const char* t : {"UI", "I", "C", "D", "UA", "DM", "RR", "RNR", "REJ"}) {
        if (type == t) return true;
    }
    return false;
}

// The statements of a world file, applied one at a time. Text statements go to the message or
// file that was declared last.
struct WorldReader {
    World& world;
    std::vector<std::string>* textTarget = nullptr;

    Station* current() { return world.stations.empty() ? nullptr : &world.stations.back(); }

    std::string Set(const std::vector<std::string>& w, std::string_view rest) {
        if (w.size() < 3) return "set needs a name and a value";
        std::string name = Upper(w[1]);
        if (name == "MYCALL") {
            world.mycall = Upper(w[2]);
            return "";
        }
        if (name == "TX-SCALE") {
            char* end = nullptr;
            double scale = std::strtod(w[2].c_str(), &end);
            if (*end != '\0' || !(scale >= 0)) return "tx-scale needs a number";
            // A scale so small that a character would take longer than a day is a day's pace.
            world.txScale = scale == 0 ? 0 : std::clamp(scale, 1 / kLongestSeconds, kFastestScale);
            return "";
        }
        if (name == "NEWMODE") {
            std::string value = Upper(w[2]);
            if (value != "ON" && value != "OFF") return "newmode is on or off";
            world.newMode = value == "ON";
            return "";
        }
        if (name == "SPEED") {
            char* end = nullptr;
            double baud = std::strtod(w[2].c_str(), &end);
            if (*end != '\0' || !(baud >= 0)) return "speed needs a number of baud";
            world.line.baud = StandardBaud(
                static_cast<int>(std::clamp<double>(baud, kSlowestBaud, kFastestBaud)));
            return "";
        }
        if (name == "HOSTILE") return ParseHostile(w, world);
        if (name == "FRAME") {
            return ParseFrame(w[2], world.line) ? "" : "frame is like 8N1";
        }
        struct Timing {
            const char* name;
            SimTime* value;
        };
        for (Timing t : {Timing{"FAIL-TIME", &world.failTime},
                         {"CONNECT-DELAY", &world.connectDelay},
                         {"REPLY-DELAY", &world.replyDelay},
                         {"ANSWER-DELAY", &world.answerDelay},
                         {"DISCONNECT-DELAY", &world.disconnectDelay}}) {
            if (name == t.name) {
                return ParseSeconds(w[2], *t.value) ? "" : "a time is seconds";
            }
        }
        (void)rest;
        return "unknown setting " + w[1];
    }

    std::string Traffic(const std::vector<std::string>& w, std::string_view text) {
        tncsim::Traffic t;
        if (w.size() < 5) return "traffic needs FIRST EVERY SOURCE>DEST TYPE";
        if (!ParseSeconds(w[1], t.first) || !ParseSeconds(w[2], t.every) || t.every == 0) {
            return "traffic needs two times, the second above 0";
        }
        std::string header = Upper(w[3]);
        size_t arrow = header.find('>');
        if (arrow == std::string::npos || arrow == 0) return "a frame is SOURCE>DEST";
        t.source = header.substr(0, arrow);
        std::vector<std::string> path = Split(header.substr(arrow + 1), ',');
        if (path.empty() || path[0].empty()) return "a frame needs a destination";
        t.destination = path[0];
        t.digipeaters.assign(path.begin() + 1, path.end());
        t.type = Upper(w[4]);
        if (!IsFrameType(t.type)) return "unknown frame type " + w[4];
        t.text = Unescape(text);
        world.traffic.push_back(t);
        return "";
    }

    std::string StationLine(const std::string& key, const std::vector<std::string>& w,
                            std::string_view rest) {
        Station* s = current();
        if (!s) return Lower(key) + " belongs to a station";
        if (key == "DELAY") {
            return w.size() == 2 && ParseSeconds(w[1], s->delay) ? "" : "delay needs seconds";
        }
        if (key == "SIGNON") {
            s->signon.push_back(Unescape(rest));
        } else if (key == "PROMPT") {
            s->prompt = Unescape(rest);
        } else if (key == "REPLY") {
            s->reply = Unescape(rest);
        } else if (key == "ALIAS") {
            if (w.size() != 2) return "alias needs a name";
            s->alias = Upper(w[1]);
        } else if (key == "MODES") {
            s->modes.clear();
            // A mode the device has none of is one it never hears the station in.
            for (size_t i = 1; i < w.size(); ++i) {
                if (std::optional<AirMode> mode = AirModeNamed(w[i])) s->modes.push_back(*mode);
            }
        } else if (key == "ROUTE") {
            std::string result = w.size() == 3 ? Lower(w[2]) : "";
            if (result != "connected" && result != "busy" && result != "failure") {
                return "route needs CALL and connected, busy or failure";
            }
            s->routes.push_back({Upper(w[1]), result});
        } else if (key == "END") {
            if (w.size() != 2 || (Lower(w[1]) != "ex" && Lower(w[1]) != "ctrlz")) {
                return "end is ex or ctrlz";
            }
            s->endWithCtrlZ = Lower(w[1]) == "ctrlz";
        } else if (key == "FAULT") {
            std::string fault = w.size() == 2 ? Lower(w[1]) : "";
            if (fault == "busy")
                s->fault = StationFault::Busy;
            else if (fault == "absent")
                s->fault = StationFault::Absent;
            else if (fault == "hangup")
                s->fault = StationFault::HangUp;
            else
                return "fault is busy, absent or hangup";
        } else if (key == "MESSAGE") {
            if (w.size() < 7) return "message needs NUM TO FROM DATE TIME SUBJECT";
            MailMessage m;
            long number = std::strtol(w[1].c_str(), nullptr, 10);
            if (number <= 0) return "a message number is above 0";
            m.number = static_cast<int>(std::min(number, 99999L));
            m.to = Upper(w[2]);
            m.from = Upper(w[3]);
            m.date = w[4];
            m.time = w[5];
            m.subject = std::string(RestAfterWords(rest, 5));
            s->messages.push_back(m);
            textTarget = &s->messages.back().lines;
        } else if (key == "FILE") {
            if (w.size() != 2) return "file needs a name";
            s->files.push_back({w[1], {}});
            textTarget = &s->files.back().lines;
        } else if (key == "TEXT") {
            if (!textTarget) return "text belongs to a message or a file";
            textTarget->push_back(Unescape(rest));
        } else if (key == "BEACON") {
            tncsim::Traffic t;
            if (w.size() != 3 || !ParseSeconds(w[1], t.first) || !ParseSeconds(w[2], t.every) ||
                t.every == 0) {
                return "beacon needs FIRST EVERY";
            }
            t.source = s->call;
            t.destination = "MAIL/V";
            t.type = "UI";
            t.mailboxStation = static_cast<int>(world.stations.size()) - 1;
            world.traffic.push_back(t);
        } else {
            return "unknown statement " + w[0];
        }
        return "";
    }

    std::string Statement(std::string_view line) {
        std::vector<std::string> w = Words(line);
        if (w.empty()) return "";
        std::string key = Upper(w[0]);
        std::string_view rest = RestAfterWords(line, 1);
        if (key == "SET") return Set(w, rest);
        if (key == "STATION") {
            textTarget = nullptr;
            Station s;
            if (w.size() != 3 || !ParseKind(w[2], s.kind)) {
                return "station needs CALL and mailbox, node, chat, files, busy or hf";
            }
            s.call = Upper(w[1]);
            if (s.kind == StationKind::Hf) s.modes = {AirMode::Rtty, AirMode::Cw};
            world.stations.push_back(s);
            return "";
        }
        if (key == "TRAFFIC") {
            textTarget = nullptr;
            return Traffic(w, RestAfterWords(line, 5));
        }
        if (key == "BROADCAST") {
            textTarget = nullptr;
            Broadcast b;
            if (w.size() < 5 || !ParseSeconds(w[1], b.first) || !ParseSeconds(w[2], b.every) ||
                b.every == 0) {
                return "broadcast needs FIRST EVERY MODE TEXT";
            }
            b.mode = AirModeNamed(w[3]);
            b.text = Unescape(RestAfterWords(line, 4));
            world.broadcasts.push_back(b);
            return "";
        }
        if (key == "HOSTILE") {
            textTarget = nullptr;
            return ParseHostile(w, world);
        }
        return StationLine(key, w, rest);
    }
};

}  // namespace

bool ParseSeconds(std::string_view word, SimTime& out) {
    std::string text(word);
    char* end = nullptr;
    double seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(seconds >= 0)) return false;
    out = static_cast<SimTime>(std::llround(std::min(seconds, kLongestSeconds) * 1000));
    return true;
}

bool ParseWorld(std::string_view text, World& world, std::string& error) {
    WorldReader reader{world};
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string_view trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        std::string problem = reader.Statement(trimmed);
        if (!problem.empty()) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    return true;
}

bool LoadWorldFile(const std::string& path, World& world, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseWorld(text.str(), world, error);
}

int FindStation(const World& world, std::string_view call) {
    std::string wanted = Upper(call);
    for (size_t i = 0; i < world.stations.size(); ++i) {
        if (world.stations[i].call == wanted) return static_cast<int>(i);
    }
    return -1;
}

std::string_view DefaultWorldText() {
    return R"(# The world built into tncsim: one of each kind of station, quick timings.
set mycall N0CALL
set fail-time 10
station N0BOX-1 mailbox
  signon [KAM-8.2-HM$]
  signon 99845 BYTES AVAILABLE
  prompt ENTER COMMAND: B,J,K,L,R,S, or Help >
  message 36 N0CALL N0ABC 01/21/07 10:01:43 Are we ready?
  text The antenna is up and the rig is on.
  text See you on the air tonight.
  beacon 20 120
station N0NOD-7 node
  alias NODE
  signon NODE:N0NOD-7} Welcome, connect onward with C CALL
  route N0FAR busy
  route N0GON failure
station N0CHT chat
  signon Hello from N0CHT, type something
  reply N0CHT heard: {LINE}
station N0FIL files
  signon N0FIL file server
  prompt FILES (DIR, D NAME, B) >
  file NEWS.TXT
  text News of the week: the club meets on Friday.
station N0ABC hf
  reply {MYCALL} DE N0ABC N0ABC TNX FER CALL K
traffic 5 30 N0ABC>CQ,WIDE1-1* UI CQ CQ CQ de N0ABC
traffic 12 45 N0XYZ>N0ABC I Good evening, how is the weather?
)";
}

}  // namespace tncsim
