// tools/tncsim/world_names.h — the words a world file names things with, one table for each
// vocabulary, in any letter case.
#pragma once

#include <optional>
#include <string_view>

#include "world.h"

namespace tncsim {

std::optional<AirMode> AirModeNamed(std::string_view word);

}  // namespace tncsim
