// tools/tncsim/clock.cpp — the device's date and time: it runs with the virtual time from the
// civil seconds it was started at or last set to.
#include <cstdio>
#include <ctime>

#include "sim_internal.h"

namespace tncsim {
namespace {

constexpr SimTime MillisecondsPerSecond = 1000;
constexpr size_t DateLength = 8;  // "MM/DD/YY", before the blank and the time of day

// DAYTIME takes YYMMDDHHMM, and the seconds after it if given, as pairs of digits.
constexpr size_t DigitsToTheMinute = 10;
constexpr size_t DigitsToTheSecond = 12;
enum DigitPair : size_t { Year = 0, Month = 2, Day = 4, Hour = 6, Minute = 8, Second = 10 };
// A two-digit year below this is in the 2000s, from it in the 1900s.
constexpr int FirstYearOf1900s = 70;

}  // namespace

int64_t ClockNow(const SimTnc& sim) {
    return sim.clockAtZero + sim.now / MillisecondsPerSecond;
}

std::string ClockTextAt(int64_t clock) {
    time_t t = static_cast<time_t>(clock);
    struct tm parts {};
    gmtime_r(&t, &parts);
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d", parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_year % 100, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

std::string ClockText(const SimTnc& sim) {
    return ClockTextAt(ClockNow(sim));
}

std::string DateText(const SimTnc& sim) {
    return ClockText(sim).substr(0, DateLength);
}

std::string TimeText(const SimTnc& sim) {
    return ClockText(sim).substr(DateLength + 1);
}

bool SetClock(SimTnc& sim, std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') return false;
        digits += c;
    }
    if (digits.size() != DigitsToTheMinute && digits.size() != DigitsToTheSecond) return false;
    auto field = [&](DigitPair at) { return (digits[at] - '0') * 10 + (digits[at + 1] - '0'); };
    struct tm parts {};
    int year = field(Year);
    parts.tm_year = (year < FirstYearOf1900s ? 2000 + year : 1900 + year) - 1900;
    parts.tm_mon = field(Month) - 1;
    parts.tm_mday = field(Day);
    parts.tm_hour = field(Hour);
    parts.tm_min = field(Minute);
    parts.tm_sec = digits.size() == DigitsToTheSecond ? field(Second) : 0;
    if (parts.tm_mon < 0 || parts.tm_mon > 11 || parts.tm_mday < 1 || parts.tm_mday > 31 ||
        parts.tm_hour > 23 || parts.tm_min > 59 || parts.tm_sec > 59) {
        return false;
    }
    sim.clockAtZero = static_cast<int64_t>(timegm(&parts)) - sim.now / MillisecondsPerSecond;
    return true;
}

}  // namespace tncsim
