// tools/tncsim/line_settings.cpp
#include "line_settings.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace tncsim {
namespace {

// Converts a LineSettings to and from text such as "8N1" and the fields of a termios. Speeds pass
// through the kSpeeds table in both directions, so a baud rate that is not in it becomes a
// standard one on the way into a termios. FromPtyTermios builds on FromTermios and then puts the
// device's data bits and parity in place of those it read. The functions keep no state between
// calls.
struct SpeedCode {
    int baud;
    speed_t code;
};

// Must stay in ascending order of baud: CodeOf keeps the last entry that does not exceed the speed
// asked for.
constexpr SpeedCode kSpeeds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

constexpr LineParity Parities[] = {LineParity::None, LineParity::Odd, LineParity::Even,
                                   LineParity::Mark, LineParity::Space};

int BaudOf(speed_t code) {
    for (SpeedCode s : kSpeeds) {
        if (s.code == code) return s.baud;
    }
    // A C library whose speed_t is the speed itself.
    return std::clamp(static_cast<int>(code), kSlowestBaud, kFastestBaud);
}

// The standard speed nearest to the one asked for.
speed_t CodeOf(int baud) {
    // Starting at the first entry makes a speed below 50 come out as B50. A speed of 1000 ends at
    // B600, since 1200 is already above it, and one beyond the table ends at its last entry.
    speed_t code = kSpeeds[0].code;
    for (SpeedCode s : kSpeeds) {
        if (s.baud <= baud) code = s.code;
    }
    return code;
}

}  // namespace

int StandardBaud(int baud) {
    return BaudOf(CodeOf(baud));
}

// The value of a LineParity is its letter, so the cast alone gives the "N" of "8N1".
std::string LineText(const LineSettings& line) {
    return std::to_string(line.baud) + " " + std::to_string(line.dataBits) +
           static_cast<char>(line.parity) + std::to_string(line.stopBits);
}

bool ParseFrame(std::string_view text, LineSettings& line) {
    if (text.size() != 3 || text[0] < '5' || text[0] > '8' || (text[2] != '1' && text[2] != '2')) {
        return false;
    }
    // Lower case is accepted, so "7e1" reads as "7E1". The cast to unsigned char is needed because
    // toupper is undefined for negative values other than EOF.
    char parity = static_cast<char>(std::toupper(static_cast<unsigned char>(text[1])));
    if (std::find(std::begin(Parities), std::end(Parities), static_cast<LineParity>(parity)) ==
        std::end(Parities)) {
        return false;
    }
    // The line is written only after all three characters have passed, so a rejected frame leaves
    // it as it was.
    line.dataBits = text[0] - '0';
    line.parity = static_cast<LineParity>(parity);
    line.stopBits = text[2] - '0';
    return true;
}

LineSettings FromTermios(const termios& t) {
    LineSettings line;
    speed_t code = cfgetospeed(&t);
    line.baud = code == B0 ? kSlowestBaud : BaudOf(code);
    switch (t.c_cflag & CSIZE) {
        case CS5:
            line.dataBits = 5;
            break;
        case CS6:
            line.dataBits = 6;
            break;
        case CS7:
            line.dataBits = 7;
            break;
        default:
            line.dataBits = 8;
            break;
    }
    bool odd = (t.c_cflag & PARODD) != 0;
    // PARODD means nothing while PARENB is off, so PARENB is tested first.
    if (!(t.c_cflag & PARENB)) {
        line.parity = LineParity::None;
#ifdef CMSPAR
    } else if (t.c_cflag & CMSPAR) {
        line.parity = odd ? LineParity::Mark : LineParity::Space;
#endif
    } else {
        line.parity = odd ? LineParity::Odd : LineParity::Even;
    }
    line.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    return line;
}

LineSettings FromPtyTermios(const termios& t, const LineSettings& device) {
    LineSettings line = FromTermios(t);
    line.dataBits = device.dataBits;
    line.parity = device.parity;
    return line;
}

void ToTermios(const LineSettings& line, termios& t) {
    cfmakeraw(&t);
    // The bits below are only ORed in, so what the termios held before must be cleared here;
    // otherwise an old CSTOPB or PARODD would survive.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD);
#ifdef CMSPAR
    t.c_cflag &= ~static_cast<tcflag_t>(CMSPAR);
#endif
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    // The clamp keeps the index within the table: 7 data bits give index 2, CS7, and 9 would be
    // taken as 8. CLOCAL ignores the modem control lines, and CREAD turns the receiver on.
    t.c_cflag |= CREAD | CLOCAL | kSizes[std::clamp(line.dataBits, 5, 8) - 5];
    if (line.stopBits == 2) t.c_cflag |= CSTOPB;
    switch (line.parity) {
        case LineParity::None:
            break;
        case LineParity::Odd:
            t.c_cflag |= PARENB | PARODD;
            break;
        case LineParity::Even:
            t.c_cflag |= PARENB;
            break;
#ifdef CMSPAR
        case LineParity::Mark:
            t.c_cflag |= PARENB | CMSPAR | PARODD;
            break;
        case LineParity::Space:
            t.c_cflag |= PARENB | CMSPAR;
            break;
#else
        // Without CMSPAR a termios cannot express mark or space; both are set as even parity and
        // read back as Even.
        case LineParity::Mark:
        case LineParity::Space:
            t.c_cflag |= PARENB;
            break;
#endif
    }
    cfsetispeed(&t, CodeOf(line.baud));
    cfsetospeed(&t, CodeOf(line.baud));
}

}  // namespace tncsim
