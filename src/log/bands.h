// src/log/bands.h — the amateur bands the log takes, from ADIF's band list
#pragma once

#include <span>
#include <string_view>

#include "log/qso.h"

struct BandEdges {
    std::string_view Name;  // "160m" ... "2m"
    Hertz Lower, Upper;
};

// From the longest wavelength to the shortest.
std::span<const BandEdges> Bands();
// The band of that name, in either case; none for a name not in the list.
const BandEdges* BandNamed(std::string_view name);
// The band a frequency lies in; none outside every band.
const BandEdges* BandOf(Hertz frequency);
