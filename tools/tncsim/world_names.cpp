// tools/tncsim/world_names.cpp
#include "world_names.h"

#include <span>
#include <string>

#include "text_util.h"

namespace tncsim {
namespace {

template <typename Value>
struct Named {
    std::string_view name;  // in capitals
    Value value;
};

template <typename Value>
std::optional<Value> Lookup(std::span<const Named<Value>> names, std::string_view word) {
    std::string wanted = Upper(word);
    for (const Named<Value>& n : names) {
        if (wanted == n.name) return n.value;
    }
    return std::nullopt;
}

constexpr Named<AirMode> AirModes[] = {
    {"RTTY", AirMode::Rtty},   {"ASCII", AirMode::Ascii},   {"CW", AirMode::Cw},
    {"AMTOR", AirMode::Amtor}, {"NAVTEX", AirMode::Navtex},
};

}  // namespace

std::optional<AirMode> AirModeNamed(std::string_view word) {
    return Lookup<AirMode>(AirModes, word);
}

}  // namespace tncsim
