// src/log/log_book.h — the station's QSOs, the file they are kept in, and the dupe index
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "log/adif.h"
#include "log/qso.h"

// What the log knows of a call on a band in a mode: a dupe (worked there already), worked
// before on other bands or modes (Times QSOs), or new.
enum class WorkedKind { New, WorkedBefore, Dupe };
struct Worked {
    WorkedKind Kind = WorkedKind::New;
    int Times = 0;  // the QSOs with the call elsewhere
};

// Why a QSO is not in the file; Error 0: it is, written and synced.
struct AppendResult {
    int Error = 0;  // the system error number (or NotARegularFile)
    bool Written() const { return Error == 0; }
};

// What reading the file at the start found.
struct LoadResult {
    int Error = 0;  // the file could not be read; 0 also when there is none yet
    std::vector<BadRecord> Bad;
};

class LogBook {
public:
    // Reads the file; a file that is not there is an empty log. The QSOs before replace those
    // kept.
    LoadResult Load(std::string_view fileName);
    // Appends the QSO to the file (its header first when the file is new or empty), on the disk
    // itself before this returns. A write that fails cuts the file back to where it was, and the
    // QSO is not kept.
    AppendResult Append(std::string_view fileName, const Qso& qso, std::string_view version,
                        std::string_view createdTimestamp);
    // Takes a QSO into the log and the index (the file is not touched).
    void Take(Qso qso);
    void Clear();

    // From the index of the call: as quick with 20,000 QSOs as with none.
    Worked Check(std::string_view call, std::string_view band, std::string_view mode,
                 std::string_view submode) const;
    // The QSOs with the call, oldest first.
    std::vector<const Qso*> With(std::string_view call) const;
    std::span<const Qso> Qsos() const { return qsos_; }

private:
    std::vector<Qso> qsos_;
    // The places in qsos_ of every QSO with a call, by the call in capitals.
    std::unordered_map<std::string, std::vector<std::size_t>> byCall_;
};

// The call of TheirCall as the log takes it: the first word, in capitals (a packet path
// "N0BBS VIA N0NOD-7" is N0BBS).
std::string LogCall(std::string_view theirCall);
