// tools/tncsim/station_statements.cpp — the statements of a world file that belong to the
// station declared last.
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "text_util.h"
#include "world_names.h"
#include "world_reader.h"

namespace tncsim {
namespace {

// The destination of a mailbox's mail beacon: "/V" with ">" marks a mailbox header.
constexpr std::string_view MailBeaconDestination = "MAIL/V";
// Message numbers have five digits at most.
constexpr long HighestMessageNumber = 99999;

// Like the other statement readers below, returns an empty string on success and the complaint
// otherwise. The keyword counts as words[0], so two words mean one argument.
std::string Delay(WorldReader&, Station& s, const WorldStatement& st) {
    const auto& w = st.words;
    return w.size() == 2 && ParseSeconds(w[1], s.delay) ? "" : "delay needs seconds";
}

// Each SIGNON adds one more line to the greeting, while a repeated PROMPT or REPLY replaces the
// earlier one.
std::string Signon(WorldReader&, Station& s, const WorldStatement& st) {
    s.signon.push_back(Unescape(st.After(1)));
    return "";
}

std::string Prompt(WorldReader&, Station& s, const WorldStatement& st) {
    s.prompt = Unescape(st.After(1));
    return "";
}

std::string Reply(WorldReader&, Station& s, const WorldStatement& st) {
    s.reply = Unescape(st.After(1));
    return "";
}

std::string Alias(WorldReader&, Station& s, const WorldStatement& st) {
    if (st.words.size() != 2) return "alias needs a name";
    s.alias = Upper(st.words[1]);
    return "";
}

// A mode the device has none of is one it never hears the station in.
std::string Modes(WorldReader&, Station& s, const WorldStatement& st) {
    // A later MODES statement replaces the list instead of adding to it, and one that names no
    // known mode leaves it empty.
    s.modes.clear();
    for (size_t i = 1; i < st.words.size(); ++i) {
        if (std::optional<AirMode> mode = AirModeNamed(st.words[i])) s.modes.push_back(*mode);
    }
    return "";
}

std::string Route(WorldReader&, Station& s, const WorldStatement& st) {
    const auto& w = st.words;
    // A wrong word count and an unknown result name both end up as nullopt, so the one check below
    // covers them.
    std::optional<RouteResult> result = w.size() == 3 ? RouteResultNamed(w[2]) : std::nullopt;
    if (!result) return "route needs CALL and connected, busy or failure";
    s.routes.push_back({Upper(w[1]), *result});
    return "";
}

std::string End(WorldReader&, Station& s, const WorldStatement& st) {
    std::optional<FileEnd> end = st.words.size() == 2 ? FileEndNamed(st.words[1]) : std::nullopt;
    if (!end) return "end is ex or ctrlz";
    s.fileEnd = *end;
    return "";
}

std::string Fault(WorldReader&, Station& s, const WorldStatement& st) {
    std::optional<StationFault> fault =
        st.words.size() == 2 ? StationFaultNamed(st.words[1]) : std::nullopt;
    if (!fault) return "fault is busy, absent or hangup";
    s.fault = *fault;
    return "";
}

std::string Message(WorldReader& reader, Station& s, const WorldStatement& st) {
    const auto& w = st.words;
    // The keyword and six arguments make seven words; a longer subject only adds to the count.
    if (w.size() < 7) return "message needs NUM TO FROM DATE TIME SUBJECT";
    MailMessage m;
    // strtol gives 0 when the word does not start with a number, so "abc" is refused by the same
    // check as 0 or a negative number.
    long number = std::strtol(w[1].c_str(), nullptr, 10);
    if (number <= 0) return "a message number is above 0";
    // Limited while still a long, so that the cast to int cannot overflow: 123456 is stored as
    // 99999.
    m.number = static_cast<int>(std::min(number, HighestMessageNumber));
    m.to = Upper(w[2]);
    m.from = Upper(w[3]);
    m.date = w[4];
    m.time = w[5];
    m.subject = std::string(st.After(6));
    s.messages.push_back(m);
    // Taken after the push_back, because it has to point at the lines of the stored message and
    // not at those of the local m. The TEXT statements that follow append there.
    reader.textTarget = &s.messages.back().lines;
    return "";
}

std::string File(WorldReader& reader, Station& s, const WorldStatement& st) {
    if (st.words.size() != 2) return "file needs a name";
    s.files.push_back({st.words[1], {}});
    // Moves the target away from any earlier message or file, so TEXT now fills this file.
    reader.textTarget = &s.files.back().lines;
    return "";
}

std::string Text(WorldReader& reader, Station&, const WorldStatement& st) {
    // The target is null until a MESSAGE or FILE has set it.
    if (!reader.textTarget) return "text belongs to a message or a file";
    reader.textTarget->push_back(Unescape(st.After(1)));
    return "";
}

// A mailbox's beacon is a frame of the traffic whose text is made when it is sent.
std::string Beacon(WorldReader& reader, Station& s, const WorldStatement& st) {
    const auto& w = st.words;
    Traffic t;
    // The word count is tested first, so w[1] and w[2] are read only when they exist. The two
    // ParseSeconds calls also fill in the times, and an interval of 0 is refused.
    if (w.size() != 3 || !ParseSeconds(w[1], t.first) || !ParseSeconds(w[2], t.every) ||
        t.every == 0) {
        return "beacon needs FIRST EVERY";
    }
    t.source = s.call;
    t.destination = MailBeaconDestination;
    t.type = FrameType::Ui;
    // The index of the station s refers to, since ReadStationStatement always passes the last one:
    // with three stations declared so far it is 2.
    t.mailboxStation = static_cast<int>(reader.world.stations.size()) - 1;
    reader.world.traffic.push_back(t);
    return "";
}

struct StationStatement {
    std::string_view name;
    std::string (*read)(WorldReader& reader, Station& station, const WorldStatement& statement);
};

// Names are in upper case because the keyword is converted to upper case before it is compared
// with them.
constexpr StationStatement StationStatements[] = {
    {"DELAY", Delay},   {"SIGNON", Signon},   {"PROMPT", Prompt}, {"REPLY", Reply},
    {"ALIAS", Alias},   {"MODES", Modes},     {"ROUTE", Route},   {"END", End},
    {"FAULT", Fault},   {"MESSAGE", Message}, {"FILE", File},     {"TEXT", Text},
    {"BEACON", Beacon},
};

}  // namespace

// The statement must have at least one word, as words[0] is read unchecked.
std::string ReadStationStatement(WorldReader& reader, const WorldStatement& statement) {
    std::string key = Upper(statement.words[0]);
    // Has to come before back(), which is undefined on an empty vector.
    if (reader.world.stations.empty()) return Lower(key) + " belongs to a station";
    Station& station = reader.world.stations.back();
    for (const StationStatement& s : StationStatements) {
        if (key == s.name) return s.read(reader, station, statement);
    }
    return "unknown statement " + statement.words[0];
}

}  // namespace tncsim
