// tools/tncsim/world_names.h — the words a world file names things with, one table for each
// vocabulary, taken in any letter case.
#pragma once

#include <optional>
#include <string_view>

#include "world.h"

namespace tncsim {

std::optional<AirMode> AirModeNamed(std::string_view word);
std::optional<StationKind> StationKindNamed(std::string_view word);
std::optional<StationFault> StationFaultNamed(std::string_view word);  // never None
std::optional<RouteResult> RouteResultNamed(std::string_view word);
std::optional<FileEnd> FileEndNamed(std::string_view word);
std::optional<FrameType> FrameTypeNamed(std::string_view word);
// "on" or "off".
std::optional<bool> OnOffNamed(std::string_view word);

// A frame type as the monitor shows it between its brackets: "UI", "RNR".
std::string_view Name(FrameType type);

}  // namespace tncsim
