// src/log/bands.cpp — the amateur bands the log takes, from ADIF's band list
#include "log/bands.h"

#include <array>

#include "text/text_pieces.h"

namespace {

// ADIF's edges, 160 m to 2 m: the bands the KAM's HF and VHF modes are used on.
constexpr std::array<BandEdges, 13> BandList = {{
    {"160m", 1'800'000, 2'000'000},
    {"80m", 3'500'000, 4'000'000},
    {"60m", 5'060'000, 5'450'000},
    {"40m", 7'000'000, 7'300'000},
    {"30m", 10'100'000, 10'150'000},
    {"20m", 14'000'000, 14'350'000},
    {"17m", 18'068'000, 18'168'000},
    {"15m", 21'000'000, 21'450'000},
    {"12m", 24'890'000, 24'990'000},
    {"10m", 28'000'000, 29'700'000},
    {"6m", 50'000'000, 54'000'000},
    {"4m", 70'000'000, 71'000'000},
    {"2m", 144'000'000, 148'000'000},
}};

}  // namespace

std::span<const BandEdges> Bands() {
    return BandList;
}

const BandEdges* BandNamed(std::string_view name) {
    Text<8> wanted = UpperCase(TrimBlanks(name));
    for (const BandEdges& band : BandList)
        if (UpperCase(band.Name).view() == wanted.view()) return &band;
    return nullptr;
}

const BandEdges* BandOf(Hertz frequency) {
    for (const BandEdges& band : BandList)
        if (frequency >= band.Lower && frequency <= band.Upper) return &band;
    return nullptr;
}
