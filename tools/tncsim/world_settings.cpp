// tools/tncsim/world_settings.cpp — the "set" statements of a world file.
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "hostile.h"
#include "text_util.h"
#include "world_names.h"
#include "world_reader.h"

namespace tncsim {
namespace {

// A scale so small that a character would take longer than a day is a day's pace.
constexpr double SlowestScale = 1 / LongestSeconds;
constexpr double FastestScale = 1000;

using WordList = std::vector<std::string>;

// The setters may use w[2] unchecked because ReadSetStatement has refused anything under three
// words.
std::string SetMyCall(World& world, const WordList& w) {
    world.mycall = Upper(w[2]);
    return "";
}

std::string SetTxScale(World& world, const WordList& w) {
    char* end = nullptr;
    double scale = std::strtod(w[2].c_str(), &end);
    // Written as a negation so that NaN is refused along with negative numbers.
    if (*end != '\0' || !(scale >= 0)) return "tx-scale needs a number";
    // Zero bypasses the clamp, which would raise it to SlowestScale and lose its meaning of no
    // delay at all. A scale of 5000 becomes 1000.
    world.txScale = scale == 0 ? 0 : std::clamp(scale, SlowestScale, FastestScale);
    return "";
}

std::string SetNewMode(World& world, const WordList& w) {
    std::optional<bool> on = OnOffNamed(w[2]);
    if (!on) return "newmode is on or off";
    world.newMode = *on;
    return "";
}

std::string SetSpeed(World& world, const WordList& w) {
    char* end = nullptr;
    double baud = std::strtod(w[2].c_str(), &end);
    if (*end != '\0' || !(baud >= 0)) return "speed needs a number of baud";
    // The clamp works on the double, before the cast, because converting a value outside the range
    // of int is undefined. Thus 1e12 is cut to kFastestBaud first, and StandardBaud then gets an
    // int within the limits.
    world.line.baud =
        StandardBaud(static_cast<int>(std::clamp<double>(baud, kSlowestBaud, kFastestBaud)));
    return "";
}

std::string SetFrame(World& world, const WordList& w) {
    return ParseFrame(w[2], world.line) ? "" : "frame is like 8N1";
}

std::string SetHostile(World& world, const WordList& w) {
    return ParseHostile(w, world);
}

struct Setting {
    std::string_view name;
    std::string (*read)(World& world, const WordList& words);
};

// Settings that need their own parsing; plain times go into Timings instead. Names in both tables
// must be in upper case to match the upper-cased word.
constexpr Setting Settings[] = {
    {"MYCALL", SetMyCall}, {"TX-SCALE", SetTxScale}, {"NEWMODE", SetNewMode},
    {"SPEED", SetSpeed},   {"HOSTILE", SetHostile},  {"FRAME", SetFrame},
};

struct Timing {
    std::string_view name;
    // Points to a member of World, not to a variable, so a new time setting needs just a field
    // there and a row in Timings.
    SimTime World::*value;
};

constexpr Timing Timings[] = {
    {"FAIL-TIME", &World::failTime},
    {"CONNECT-DELAY", &World::connectDelay},
    {"REPLY-DELAY", &World::replyDelay},
    {"ANSWER-DELAY", &World::answerDelay},
    {"DISCONNECT-DELAY", &World::disconnectDelay},
};

}  // namespace

std::string ReadSetStatement(WorldReader& reader, const WorldStatement& statement) {
    const WordList& w = statement.words;
    if (w.size() < 3) return "set needs a name and a value";
    std::string name = Upper(w[1]);
    for (const Setting& s : Settings) {
        if (name == s.name) return s.read(reader.world, w);
    }
    for (const Timing& t : Timings) {
        // ParseSeconds writes straight into the chosen field: "set reply-delay 0.5" stores 500 in
        // replyDelay. A bad time leaves the field at its former value.
        if (name == t.name)
            return ParseSeconds(w[2], reader.world.*t.value) ? "" : "a time is seconds";
    }
    return "unknown setting " + w[1];
}

}  // namespace tncsim
