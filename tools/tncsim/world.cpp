// tools/tncsim/world.cpp — reading world files: their lines, and the statements that stand on
// their own.
#include "world.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "hostile.h"
#include "text_util.h"
#include "world_names.h"
#include "world_reader.h"

namespace tncsim {
namespace {

// Turns the text of a world file into a World, one line at a time. ParseWorld trims each line and
// hands it to ReadStatement, which looks its first word up in TopStatements and passes any other
// word on to ReadStationStatement. The handlers share one WorldReader, which carries what later
// lines depend on, and report a problem as a non-empty string. The first such string ends the
// reading, and what earlier lines added stays in the world.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;  // no hex digit
}

// The call is stored in upper case because FindStation compares it with an upper-cased argument. A
// second station with the same call is accepted, but FindStation will return the first.
std::string ReadStation(WorldReader& reader, const WorldStatement& st) {
    const auto& w = st.words;
    std::optional<StationKind> kind = w.size() == 3 ? StationKindNamed(w[2]) : std::nullopt;
    if (!kind) return "station needs CALL and mailbox, node, chat, files, busy or hf";
    Station s;
    s.kind = *kind;
    s.call = Upper(w[1]);
    if (s.kind == StationKind::Hf) s.modes = {AirMode::Rtty, AirMode::Cw};
    reader.world.stations.push_back(s);
    return "";
}

std::string ReadTraffic(WorldReader& reader, const WorldStatement& st) {
    const auto& w = st.words;
    Traffic t;
    if (w.size() < 5) return "traffic needs FIRST EVERY SOURCE>DEST TYPE";
    // ParseSeconds rounds to milliseconds, so an interval such as 0.0004 becomes 0 and is refused
    // too. FIRST may be 0.
    if (!ParseSeconds(w[1], t.first) || !ParseSeconds(w[2], t.every) || t.every == 0) {
        return "traffic needs two times, the second above 0";
    }
    std::string header = Upper(w[3]);
    size_t arrow = header.find('>');
    if (arrow == std::string::npos || arrow == 0) return "a frame is SOURCE>DEST";
    t.source = header.substr(0, arrow);
    // The header "a>b,c*" gives source A, destination B and the one digipeater "C*"; the star
    // stays part of the name.
    std::vector<std::string> path = Split(header.substr(arrow + 1), ',');
    if (path.empty() || path[0].empty()) return "a frame needs a destination";
    t.destination = path[0];
    t.digipeaters.assign(path.begin() + 1, path.end());
    std::optional<FrameType> type = FrameTypeNamed(w[4]);
    if (!type) return "unknown frame type " + w[4];
    t.type = *type;
    t.text = Unescape(st.After(5));
    reader.world.traffic.push_back(t);
    return "";
}

std::string ReadBroadcast(WorldReader& reader, const WorldStatement& st) {
    const auto& w = st.words;
    Broadcast b;
    if (w.size() < 5 || !ParseSeconds(w[1], b.first) || !ParseSeconds(w[2], b.every) ||
        b.every == 0) {
        return "broadcast needs FIRST EVERY MODE TEXT";
    }
    // Unlike an unknown frame type, an unknown mode is no error: the broadcast is kept with an
    // empty mode.
    b.mode = AirModeNamed(w[3]);
    b.text = Unescape(st.After(4));
    reader.world.broadcasts.push_back(b);
    return "";
}

// ParseHostile also serves "set hostile", so both spellings follow the same rules.
std::string ReadHostile(WorldReader& reader, const WorldStatement& st) {
    return ParseHostile(st.words, reader.world);
}

// The statements that stand on their own; any other belongs to the station declared last.
struct TopStatement {
    std::string_view name;
    std::string (*read)(WorldReader& reader, const WorldStatement& statement);
    bool endsText;  // text statements after it no longer go to the last message or file
};

// Names must be in upper case, as ReadStatement compares them with an upper-cased keyword. SET
// alone leaves the text target in place, so a setting may stand between a message and its text
// lines.
constexpr TopStatement TopStatements[] = {
    {"SET", ReadSetStatement, false}, {"STATION", ReadStation, true},
    {"TRAFFIC", ReadTraffic, true},   {"BROADCAST", ReadBroadcast, true},
    {"HOSTILE", ReadHostile, true},
};

std::string ReadStatement(WorldReader& reader, std::string_view line) {
    std::vector<std::string> words = Words(line);
    if (words.empty()) return "";
    // The statement only refers to words and line, so a handler must copy whatever it keeps.
    WorldStatement statement{words, line};
    std::string key = Upper(words[0]);
    for (const TopStatement& top : TopStatements) {
        if (key != top.name) continue;
        if (top.endsText) reader.textTarget = nullptr;
        return top.read(reader, statement);
    }
    return ReadStationStatement(reader, statement);
}

}  // namespace

std::string_view WorldStatement::After(size_t n) const {
    return RestAfterWords(line, n);
}

// "\xHH" is a control character that a station puts on the air, say.
std::string Unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            // One line end in the file becomes two bytes, carriage return and line feed.
            out += "\r\n";
            ++i;
        } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
                   HexDigit(text[i + 2]) >= 0 && HexDigit(text[i + 3]) >= 0) {
            // "\x41" gives 4 * 16 + 1 = 65, the letter A. The test above makes sure that both
            // digits exist and are hex before they are used.
            out += static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
            i += 3;
        } else {
            // Whatever is no complete escape goes through as it stands, such as a backslash at the
            // end or "\x4" without its second digit.
            out += text[i];
        }
    }
    return out;
}

bool ParseSeconds(std::string_view word, SimTime& out) {
    std::string text(word);
    char* end = nullptr;
    double seconds = std::strtod(text.c_str(), &end);
    // The negated comparison also refuses NaN, which a test for seconds < 0 would let through. The
    // word must be a number to its last character, and out is left untouched on failure.
    if (text.empty() || *end != '\0' || !(seconds >= 0)) return false;
    // The limit is applied before scaling, so that even "inf" stays in range for llround and gives
    // 86400000; "0.5" gives 500.
    out = static_cast<SimTime>(std::llround(std::min(seconds, LongestSeconds) * 1000));
    return true;
}

bool ParseWorld(std::string_view text, World& world, std::string& error) {
    WorldReader reader{world};
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank lines and remarks count too, so the number in an error is the one an editor shows.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string_view trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        std::string problem = ReadStatement(reader, trimmed);
        if (!problem.empty()) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    return true;
}

// A file that opens but is empty is a valid world without statements and returns true.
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
    return NoStation;
}

}  // namespace tncsim
