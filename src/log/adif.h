// src/log/adif.h — the log file's format, ADIF 3.1.6 text, as pure functions over text
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log/qso.h"

// The file's first lines: a line of text, then ADIF_VER, PROGRAMID, PROGRAMVERSION and
// CREATED_TIMESTAMP ("yyyymmdd hhmmss", UTC) and <EOH>.
std::string AdifHeader(std::string_view version, std::string_view createdTimestamp);
// One QSO as one line: each field the QSO has as <NAME:length>data, the length in bytes, and
// <EOR>. A field's data is taken by its length alone, so whatever it holds (a "<EOR>" received
// over the air, say) stays data.
std::string AdifRecord(const Qso& qso);

// A record that could not be taken, by the line it begins on, and why.
struct BadRecord {
    int Line = 0;
    std::string Reason;
};
struct AdifContents {
    std::vector<Qso> Qsos;
    std::vector<BadRecord> Bad;
};
// The QSOs of a file's text, in their order, and every record that is not one: a tag that does
// not end or whose length runs past the file, a record without CALL, a QSO_DATE, TIME_ON, FREQ,
// STX or SRX that is no such value, a record the file ends in before its <EOR>. Fields the log
// has no use for are passed over; the file itself is never rewritten, so they stay in it.
AdifContents ReadAdif(std::string_view text);

// FREQ is in MHz: 14.08 MHz is "14.080000".
std::string FrequencyText(Hertz frequency);
std::optional<Hertz> ParseFrequency(std::string_view megahertz);
