// src/base/clock_text.h — the clock's time and date as the screen and the files show them
#pragma once

#include "text/text.h"

// The clock's time: hour without a leading zero, minutes and seconds with two (9:05:07).
Text<8> TimeText();
// Weekday, month, day, year, no leading zeros: "Wednesday March 15, 1995".
Text<40> DateText();
