// tools/tncsim/wire.cpp
#include "wire.h"

#include <cstdint>
#include <vector>

namespace tncsim {
namespace {

// A start bit, eight data bits, a parity bit and two stop bits.
constexpr size_t LongestFrameBits = 12;

// The line levels of a burst, one a sender bit: true is mark.
std::vector<bool> SenderBits(std::string_view burst, const LineSettings& line) {
    std::vector<bool> bits;
    bits.reserve(burst.size() * LongestFrameBits);
    for (unsigned char c : burst) {
        bits.push_back(false);
        int ones = 0;
        for (int i = 0; i < line.dataBits; ++i) {
            bool bit = (c >> i) & 1;
            ones += bit;
            bits.push_back(bit);
        }
        switch (line.parity) {
            case LineParity::None:
                break;
            case LineParity::Odd:
                bits.push_back(ones % 2 == 0);
                break;
            case LineParity::Even:
                bits.push_back(ones % 2 == 1);
                break;
            case LineParity::Mark:
                bits.push_back(true);
                break;
            case LineParity::Space:
                bits.push_back(false);
                break;
        }
        for (int i = 0; i < line.stopBits; ++i) bits.push_back(true);
    }
    return bits;
}

}  // namespace

bool Garbles(const LineSettings& from, const LineSettings& to) {
    return from.baud != to.baud || from.dataBits != to.dataBits || from.parity != to.parity;
}

std::string AcrossTheWire(std::string_view burst, const LineSettings& from,
                          const LineSettings& to) {
    if (!Garbles(from, to)) return std::string(burst);
    std::vector<bool> bits = SenderBits(burst, from);
    // Time in units chosen so that both bit lengths are whole numbers: a sender bit lasts
    // 2 x (receiver's speed) units, a receiver bit 2 x (sender's speed), half of it one speed.
    const int64_t senderBit = 2 * static_cast<int64_t>(to.baud);
    const int64_t receiverBit = 2 * static_cast<int64_t>(from.baud);
    const int64_t halfReceiverBit = from.baud;
    auto level = [&](int64_t time) {
        int64_t index = time / senderBit;
        return index >= static_cast<int64_t>(bits.size()) || bits[index];
    };
    const int frameBits = 1 + to.dataBits + (to.parity == LineParity::None ? 0 : 1);
    std::string received;
    size_t next = 0;  // the first sender bit where a fall from mark may be found
    for (;;) {
        while (next < bits.size() && !(bits[next] == false && (next == 0 || bits[next - 1]))) {
            ++next;
        }
        if (next >= bits.size()) break;
        int64_t fall = static_cast<int64_t>(next) * senderBit;
        int64_t middle = fall + halfReceiverBit;
        if (level(middle)) {  // a glitch, not a start bit
            next = static_cast<size_t>(middle / senderBit) + 1;
            continue;
        }
        int value = 0;
        for (int i = 0; i < to.dataBits; ++i) {
            if (level(middle + (i + 1) * receiverBit)) value |= 1 << i;
        }
        int64_t stop = middle + frameBits * receiverBit;
        received += level(stop) ? static_cast<char>(value) : '\0';
        next = static_cast<size_t>(stop / senderBit) + 1;
    }
    return received;
}

}  // namespace tncsim
