// src/log/qso.h — one contact as the station log keeps it
#pragma once

#include <cstdint>
#include <optional>
#include <string>

using Hertz = int64_t;

// The fields as ADIF names them, as text: what the operator typed or the program filled in, and
// what a record read from the file holds. An empty field is one the record does not have.
struct Qso {
    std::string Call;
    std::string QsoDate;  // yyyymmdd, UTC
    std::string TimeOn;   // hhmmss (hhmm in a record another program wrote), UTC
    std::string Band;     // "20m", as ADIF's band list spells it
    std::optional<Hertz> Freq;
    std::string Mode, Submode;  // "RTTY" and "ASCI", "TOR" and "AMTORFEC", ...
    std::string RstSent, RstRcvd;
    std::string Sent;      // the exchange sent: STX when it is a number, else STX_STRING
    std::string Received;  // the exchange received: SRX or SRX_STRING by the same rule
    std::string StationCallsign, Operator;
};
