// tools/tncsim/line_settings.h — the settings of a serial line: speed and frame, as the world
// file and the log write them ("1200 8N1") and as the terminal side of the pseudo-terminal holds
// them in its termios.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

namespace tncsim {

// The letters of the frame text: none, odd, even, mark, space.
enum class LineParity : char { None = 'N', Odd = 'O', Even = 'E', Mark = 'M', Space = 'S' };

struct LineSettings {
    int baud = 1200;
    int dataBits = 8;  // 5 to 8
    LineParity parity = LineParity::None;
    int stopBits = 1;  // 1 or 2
    bool operator==(const LineSettings&) const = default;
};

// Speeds a line can be given; others are clamped into this range.
constexpr int kSlowestBaud = 50;
constexpr int kFastestBaud = 4000000;

// The standard speed that a line set to baud runs at: the fastest one not above it, within the
// range above.
int StandardBaud(int baud);

// "1200 8N1".
std::string LineText(const LineSettings& line);
// A frame as "8N1": data bits 5-8, parity N, O, E, M or S, stop bits 1 or 2; false otherwise.
bool ParseFrame(std::string_view text, LineSettings& line);

// The settings a termios holds; speed 0 (hang up) reads as the slowest speed.
LineSettings FromTermios(const termios& t);
// The settings of the terminal program's side of a pseudo-terminal, seen from the master. Linux
// keeps a pseudo-terminal at 8 data bits without parity whatever is asked: those two are
// unknown, and taken to be the device's own, so that only the speed and the stop bits count.
LineSettings FromPtyTermios(const termios& t, const LineSettings& device);
// Puts the settings into a raw termios.
void ToTermios(const LineSettings& line, termios& t);

}  // namespace tncsim
