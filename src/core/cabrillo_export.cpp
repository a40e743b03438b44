// src/core/cabrillo_export.cpp — tidemark --cabrillo: the station's log as Cabrillo on standard
// output
#include "core/cabrillo_export.h"

#include "core/configuration.h"
#include "host/files/dos_names.h"
#include "host/files/text_file.h"
#include "log/cabrillo.h"
#include "log/station_log.h"
#include "text/text_pieces.h"

namespace {

// NotARegularFile gets its own wording here; every other code goes to FileErrorReason.
std::string Reason(int error) {
    return error == NotARegularFile ? "not a regular file" : FileErrorReason(error);
}

}  // namespace

CabrilloExport ExportCabrillo(std::string_view contest, std::string_view categoryMode) {
    CabrilloExport result;
    // Checked before any file is touched, so a wrong mode gives 2 even where the files are missing
    // too. The match is exact: "rtty" is refused.
    if (!categoryMode.empty() && categoryMode != "RTTY" && categoryMode != "CW" &&
        categoryMode != "DIGI" && categoryMode != "MIXED") {
        result.ExitCode = 2;
        result.Error = "--category-mode takes RTTY, CW, DIGI or MIXED, not " +
                       std::string(categoryMode) + "\n";
        return result;
    }
    // From here each early return reports failure; only the last step sets 0.
    result.ExitCode = 1;
    TextFile config;
    // When FileExists says no, the open is skipped and config.Error stays unset, which the message
    // below turns into "not found".
    if (!FileExists(ConfigFileName) || !TryOpenText(config, ConfigFileName, FileMode::Read)) {
        result.Error = std::string(ConfigFileName) + " could not be read: " +
                       (config.Error ? Reason(config.Error) : "not found") + "\n";
        return result;
    }
    // The settings stay local: without UseConfiguration, neither the global Station nor the port
    // changes.
    Configuration settings = ReadConfiguration(config);
    CloseText(config);
    if (!FileExists(LogFileName)) {
        result.Error = std::string("no ") + LogFileName + " in this directory\n";
        return result;
    }
    LogBook book;
    LoadResult loaded = book.Load(LogFileName);
    if (loaded.Error != 0) {
        result.Error =
            std::string(LogFileName) + " could not be read: " + Reason(loaded.Error) + "\n";
        return result;
    }
    // Every bad record is listed before giving up, and Out stays empty, so no partial log is
    // returned.
    for (const BadRecord& bad : loaded.Bad)
        result.Error += std::string(LogFileName) + " line " + std::to_string(bad.Line) + ": " +
                        bad.Reason + "\n";
    if (!loaded.Bad.empty()) return result;
    // The std::string copies the text, because the view points into a temporary that ends with
    // this statement.
    std::string call(UpperCase(TrimBlanks(settings.Station.MyCall)).view());
    std::string createdBy = "TIDEMARK " + std::string(ProgramVersion());
    result.Out = CabrilloLog({call, contest, categoryMode, createdBy}, book.Qsos());
    result.ExitCode = 0;
    return result;
}
