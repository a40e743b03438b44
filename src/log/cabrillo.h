// src/log/cabrillo.h — the log as Cabrillo 3.0, the file contest sponsors take
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "log/qso.h"

struct CabrilloHeader {
    std::string_view Callsign;
    std::string_view Contest;
    std::string_view CategoryMode;  // RTTY, CW, DIGI or MIXED; empty: from the QSOs' modes
    std::string_view CreatedBy;
};

// One QSO line in the template's fixed columns: frequency in kHz (the band's lower edge when
// the QSO has none) right-aligned in 6-10, mode 12-13, date 15-24, time 26-29, the own call
// 31-43, report sent 45-47, exchange sent 49-54, their call 56-68, report received 70-72 and
// exchange received 74-79. A longer text pushes what follows along, a blank apart.
std::string CabrilloQsoLine(const Qso& qso, std::string_view myCall);
// The category of the QSOs' modes: RTTY, CW or DIGI when all are in one, else MIXED.
std::string_view CategoryModeOf(std::span<const Qso> qsos);
// START-OF-LOG: 3.0, the header, a QSO line each, END-OF-LOG:.
std::string CabrilloLog(const CabrilloHeader& header, std::span<const Qso> qsos);
