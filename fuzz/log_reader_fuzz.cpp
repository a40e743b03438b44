// fuzz/log_reader_fuzz.cpp — TMARK.ADI, the station log read at the start: every QSO it yields
// is written again as a record and must read back field for field, and goes out as Cabrillo;
// the dupe check runs on every call it holds
#include <cstdlib>

#include "fuzz_rig.h"
#include "log/adif.h"
#include "log/cabrillo.h"
#include "log/station_log.h"

namespace {

bool Same(const Qso& a, const Qso& b) {
    return a.Call == b.Call && a.QsoDate == b.QsoDate && a.TimeOn == b.TimeOn && a.Band == b.Band &&
           a.Freq == b.Freq && a.Mode == b.Mode && a.Submode == b.Submode &&
           a.RstSent == b.RstSent && a.RstRcvd == b.RstRcvd && a.Sent == b.Sent &&
           a.Received == b.Received && a.StationCallsign == b.StationCallsign &&
           a.Operator == b.Operator;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = FuzzBytes(data, size);
    // The file is read as a text file: a UTF-8 byte-order mark at its start is no part of it.
    std::string_view body = text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
    AdifContents read = ReadAdif(body);
    for (const Qso& qso : read.Qsos) {
        AdifContents again = ReadAdif(AdifRecord(qso));
        if (again.Qsos.size() != 1 || !again.Bad.empty() || !Same(again.Qsos[0], qso)) std::abort();
        CabrilloQsoLine(qso, "N0CALL");
    }
    for (const BadRecord& bad : read.Bad)
        if (bad.Line < 1 || bad.Reason.empty()) std::abort();
    FuzzRig f;
    f.Write(LogFileName, text);
    f.Run([&] { LoadStationLog("20m"); });
    if (StationLog.Book.Qsos().size() != read.Qsos.size()) std::abort();
    for (const Qso& qso : read.Qsos)
        if (StationLog.Book.Check(qso.Call, qso.Band, qso.Mode, qso.Submode).Kind !=
            WorkedKind::Dupe)
            std::abort();
    return 0;
}
