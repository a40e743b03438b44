// tools/tncsim/world_reader.h — how the parts of the world file reader share a statement and
// what has been read so far.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "world.h"

namespace tncsim {

// Longer times are taken as a day: nothing in a test or a demo waits longer.
inline constexpr double LongestSeconds = 86400;

// One statement of a world file: its words, and the text after some of them as it stands.
struct WorldStatement {
    const std::vector<std::string>& words;
    std::string_view line;

    std::string_view After(size_t n) const;  // the text after the first n words
};

// What the statements read so far leave for the next one.
struct WorldReader {
    World& world;
    // Text statements go to the message or file that was declared last.
    std::vector<std::string>* textTarget = nullptr;
};

// Each returns "" or what is wrong with the statement.
std::string ReadSetStatement(WorldReader& reader, const WorldStatement& statement);
// A statement that belongs to the station declared last.
std::string ReadStationStatement(WorldReader& reader, const WorldStatement& statement);

// "\n" in a world text is a line end on the wire, "\xHH" the byte HH.
std::string Unescape(std::string_view text);

}  // namespace tncsim
