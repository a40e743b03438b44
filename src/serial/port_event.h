// src/serial/port_event.h — what a port's take gives, in the order it came
#pragma once

#include <cstdint>

// A character, the carrier coming on or going off, or the device behind the port gone away or
// back: one stream, so that a reader meets each change where it came in the text.
struct PortEvent {
    enum class Kind : uint8_t { Character, CarrierOn, CarrierOff, LineGone, LineBack };
    Kind What = Kind::Character;
    uint8_t Char = 0;  // the character, for Kind::Character

    bool IsCharacter() const { return What == Kind::Character; }
    // The device's going and coming, as against the carrier's.
    static constexpr bool IsLineChange(Kind kind) {
        return kind == Kind::LineGone || kind == Kind::LineBack;
    }
};
