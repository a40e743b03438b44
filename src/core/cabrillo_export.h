// src/core/cabrillo_export.h — tidemark --cabrillo: the station's log as Cabrillo on standard
// output
#pragma once

#include <string>
#include <string_view>

struct CabrilloExport {
    int ExitCode = 0;
    std::string Out;    // the Cabrillo file
    std::string Error;  // what went wrong, one line each
};

// The log file of the current directory with the call of its TMARK.SYS. A file that is missing
// or cannot be read, or a record in the log that cannot be taken, is named, and the exit code
// is then 1; a category mode other than RTTY, CW, DIGI or MIXED is refused with 2. An empty
// category mode is the QSOs' own.
CabrilloExport ExportCabrillo(std::string_view contest, std::string_view categoryMode);
