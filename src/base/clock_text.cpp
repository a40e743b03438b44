// src/base/clock_text.cpp — the clock's time and date as the screen and the files show them
#include "base/clock_text.h"

#include <cstdio>

#include "host/host.h"

namespace {

constexpr const char* WeekdayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                        "Thursday", "Friday", "Saturday"};
constexpr const char* MonthNames[] = {"January",   "February", "March",    "April",
                                      "May",       "June",     "July",     "August",
                                      "September", "October",  "November", "December"};

}  // namespace

// The main loop draws the clock on every pass: the text is worked out once a second.
Text<8> TimeText() {
    static int shownSecond = -1;
    static Text<8> shown;
    LocalTime t = TheClock().Now();
    int second = (t.Hour * 60 + t.Minute) * 60 + t.Second;
    if (second == shownSecond) return shown;
    char chars[16];
    int n = std::snprintf(chars, sizeof chars, "%d:%02d:%02d", t.Hour, t.Minute, t.Second);
    shown = std::string_view(chars, static_cast<std::size_t>(n));
    shownSecond = second;
    return shown;
}

Text<40> DateText() {
    LocalTime t = TheClock().Now();
    char chars[48];
    int n = std::snprintf(chars, sizeof chars, "%s %s %d, %d", WeekdayNames[t.Weekday % 7],
                          MonthNames[(t.Month + 11) % 12], t.Day, t.Year);
    return std::string_view(chars, static_cast<std::size_t>(n));
}
