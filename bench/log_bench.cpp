// bench/log_bench.cpp — the station log's two costs an operator waits for: reading TMARK.ADI at
// the start, and the dupe check when their call changes, for logs of growing size. The check
// goes by the call's index, so its time should stay the same from the small log to the large.
//   log_bench [QSOS]   (default 20000; run in a directory of its own: it writes TMARK.ADI there)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/files/text_file.h"
#include "log/adif.h"
#include "log/log_book.h"

namespace {

using Clock = std::chrono::steady_clock;

// A contest's log: calls worked on several bands and modes, a new one every few QSOs.
Qso Nth(int n) {
    static const char* bands[] = {"80m", "40m", "20m", "15m", "10m"};
    static const char* modes[] = {"RTTY", "CW", "PKT"};
    Qso qso;
    char call[16];
    std::snprintf(call, sizeof call, "N%dAB%c", n / 4 % 10, 'A' + n / 40 % 26);
    qso.Call = std::string(call) + std::to_string(n / 1040);
    qso.QsoDate = "20270104";
    qso.TimeOn = "031500";
    qso.Band = bands[n % 5];
    qso.Mode = modes[n % 3];
    qso.RstSent = qso.RstRcvd = "599";
    qso.Sent = std::to_string(n + 1);
    qso.Received = "NY " + std::to_string(n % 997);
    qso.StationCallsign = qso.Operator = "N0CALL";
    return qso;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void WriteLog(int qsos) {
    std::string text = AdifHeader("1.1", "20270104 031500");
    for (int n = 0; n < qsos; ++n) text += AdifRecord(Nth(n));
    std::FILE* file = std::fopen("TMARK.ADI", "wb");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size()) std::exit(1);
    std::fclose(file);
}

// Milliseconds to read the file, the median of five reads.
double LoadMs(LogBook& book) {
    std::vector<double> times;
    for (int round = 0; round < 5; ++round) {
        auto start = Clock::now();
        LoadResult loaded = book.Load("TMARK.ADI");
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (loaded.Error != 0 || !loaded.Bad.empty()) std::exit(1);
    }
    return Median(times);
}

// Microseconds for one check, of calls in the log and calls not in it, in turn.
double CheckUs(const LogBook& book, int qsos) {
    constexpr int Checks = 200000;
    int dupes = 0;
    auto start = Clock::now();
    for (int i = 0; i < Checks; ++i) {
        Qso probe = Nth(i % qsos);
        if (i % 2) probe.Call += "X";
        dupes += book.Check(probe.Call, probe.Band, probe.Mode, "").Kind == WorkedKind::Dupe;
    }
    double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / Checks;
    if (dupes == 0) std::exit(1);
    return us;
}

}  // namespace

int main(int argc, char** argv) {
    int largest = argc > 1 ? std::atoi(argv[1]) : 20000;
    std::printf("%8s %10s %12s %14s\n", "QSOs", "file KB", "load ms", "dupe check us");
    for (int qsos : {1000, largest}) {
        WriteLog(qsos);
        LogBook book;
        double load = LoadMs(book);
        TextFile file;
        TryOpenText(file, "TMARK.ADI", FileMode::Read);
        double kb = static_cast<double>(FileLength(file)) / 1024;
        CloseText(file);
        std::printf("%8d %10.0f %12.1f %14.3f\n", qsos, kb, load, CheckUs(book, qsos));
    }
    std::printf(
        "goals: %d QSOs load in well under a second (< 250 ms); the dupe check takes the "
        "same time for both logs\n",
        largest);
    return 0;
}
