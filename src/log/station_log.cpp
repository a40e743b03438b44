// src/log/station_log.cpp — the station's log as the program keeps it: the book, its file, the band
#include "log/station_log.h"

#include <cstdio>
#include <string>

#include "base/startup_notices.h"
#include "host/files/text_file.h"
#include "log/bands.h"

#ifndef TIDEMARK_VERSION
#define TIDEMARK_VERSION "1.1"
#endif

StationLogState StationLog;

std::string_view ProgramVersion() {
    return TIDEMARK_VERSION;
}

void LoadStationLog(std::string_view keptBand) {
    StationLog = StationLogState{};
    if (const BandEdges* band = BandNamed(keptBand)) StationLog.Band = band->Name;
    LoadResult loaded = StationLog.Book.Load(LogFileName);
    char notice[200];
    if (loaded.Error != 0) {
        std::snprintf(notice, sizeof notice, "%s could not be read: %s; QSOs are still added",
                      LogFileName, FileErrorReason(loaded.Error));
        AddStartupNotice(notice);
    }
    // The file is only ever appended to, so a record passed over here stays in it as it was.
    // The start-up's notices are few: the first record is named with its reason, the others
    // by their lines.
    if (loaded.Bad.empty()) return;
    const BadRecord& first = loaded.Bad.front();
    std::snprintf(notice, sizeof notice, "%s line %d: %.120s; that record is passed over",
                  LogFileName, first.Line, first.Reason.c_str());
    AddStartupNotice(notice);
    if (loaded.Bad.size() == 1) return;
    std::string more = std::to_string(loaded.Bad.size() - 1) + " more records passed over, at line";
    for (std::size_t i = 1; i < loaded.Bad.size(); ++i) {
        std::string line = (i == 1 ? " " : ", ") + std::to_string(loaded.Bad[i].Line);
        if (more.size() + line.size() + 4 > StartupNoticeLength - 20) {
            more += ", ...";
            break;
        }
        more += line;
    }
    AddStartupNotice(std::string(LogFileName) + ": " + more);
}
