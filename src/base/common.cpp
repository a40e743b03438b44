// src/base/common.cpp — the small routines every part of the program calls
#include "base/common.h"

#include <cstdio>

#include "host/files/files.h"
#include "host/host.h"
#include "host/idle.h"
#include "text/text.h"

namespace {

// These helpers test for a file, put the clock into words, sound the warning and trim or convert
// text. TimeText keeps its last result between calls, while DateText works its text out afresh.
// TrimBlanks and RightText return views into the caller's text, which must outlive them; UpperCase
// returns a text of its own.
constexpr const char* WeekdayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                        "Thursday", "Friday", "Saturday"};
constexpr const char* MonthNames[] = {"January",   "February", "March",    "April",
                                      "May",       "June",     "July",     "August",
                                      "September", "October",  "November", "December"};

}  // namespace

FileCheck CheckFile(std::string_view name) {
    return FileExists(name) ? FileCheck::Present : FileCheck::Missing;
}

// The main loop draws the clock on every pass: the text is worked out once a second.
Text<8> TimeText() {
    // No time of day gives -1, so the first call always formats.
    static int shownSecond = -1;
    static Text<8> shown;
    LocalTime t = TheClock().Now();
    // Seconds since midnight: 9:05:07 gives 545 * 60 + 7 = 32707.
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
    // Months count from 1 and the table from 0: January gives 12 % 12 = 0, December 23 % 12 = 11.
    // Weekday 0 is Sunday.
    int n = std::snprintf(chars, sizeof chars, "%s %s %d, %d", WeekdayNames[t.Weekday % 7],
                          MonthNames[(t.Month + 11) % 12], t.Day, t.Year);
    return std::string_view(chars, static_cast<std::size_t>(n));
}

void Beep() {
    Speaker& speaker = TheSpeaker();
    speaker.Sound(800);
    // The tone sounds during the wait, so the caller is held for 250 ms in all.
    Delay(150);
    speaker.Sound(600);
    Delay(100);
    speaker.NoSound();
}

Text<255> UpperCase(std::string_view text) {
    Text<255> upper;
    // Only a to z change; digits, signs and accented letters pass as they are.
    for (char c : text) upper.push(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    return upper;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string_view RightText(std::string_view text, std::size_t n) {
    // The size test comes first because size() - n is unsigned and would wrap round for a shorter
    // text.
    return text.size() <= n ? text : text.substr(text.size() - n);
}
