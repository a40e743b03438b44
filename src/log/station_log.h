// src/log/station_log.h — the station's log as the program keeps it: the book, its file, the band
#pragma once

#include <string_view>

#include "log/log_book.h"
#include "text/text.h"

// Beside TMARK.SYS, in the station's directory.
constexpr const char* LogFileName = "TMARK.ADI";
constexpr std::string_view FirstBand = "20m";  // until the operator names another

struct StationLogState {
    LogBook Book;
    Text<5> Band = FirstBand;  // the log entry's band, kept from QSO to QSO
    // What the worked mark was last drawn for: the call, the band and the mode's name.
    Text<40> MarkedCall;
    Text<5> MarkedBand;
    Text<16> MarkedMode;
};
extern StationLogState StationLog;

// At the start: the log file read (each record that cannot be taken, and a file that cannot be
// read, named in a start-up notice), and the band TMARK.DEV keeps (none: the first band).
void LoadStationLog(std::string_view keptBand);
// The version and the moment as the log file's header names them.
std::string_view ProgramVersion();
