// tools/tncsim/wire.h — the wire between two UARTs: what a receiver makes of the bytes a sender
// puts on the line, when the two are not set alike.
//
// The sender puts each byte on the line as a frame: a start bit (space), the data bits from the
// lowest, the parity bit if any, the stop bits (mark); the bytes of one burst follow each other
// without a gap, and the line rests at mark after the burst. The receiver, at its own speed,
// waits for the line to fall from mark to space, checks half a bit later that it is still space
// (else it was a glitch), then samples the middle of each of its own data bits, its parity bit
// and its first stop bit. A stop bit found at space is a framing error: the receiver delivers
// the byte 00h for it, as a Linux serial port does when the program asked for nothing else.
// Parity is not checked. Both sides set alike, or differing in stop bits only, give the bytes
// back unchanged.
#pragma once

#include <string>
#include <string_view>

#include "line_settings.h"

namespace tncsim {

// Whether bytes sent at one setting arrive changed at the other. Stop bits alone never make a
// difference: the receiver checks only the first.
bool Garbles(const LineSettings& from, const LineSettings& to);

// The bytes a receiver set to `to` takes from one burst sent at `from`.
std::string AcrossTheWire(std::string_view burst, const LineSettings& from, const LineSettings& to);

}  // namespace tncsim
