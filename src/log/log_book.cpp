// src/log/log_book.cpp — the station's QSOs, the file they are kept in, and the dupe index
#include "log/log_book.h"

#include "host/files/dos_names.h"
#include "host/files/text_file.h"
#include "text/text_pieces.h"

namespace {

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && UpperCase(a).view() == UpperCase(b).view();
}

}  // namespace

std::string LogCall(std::string_view theirCall) {
    std::string_view call = TrimBlanks(theirCall);
    // Without a blank, find gives npos and substr keeps the whole text; an empty call stays empty.
    call = call.substr(0, call.find(' '));
    std::string upper(call);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

LoadResult LogBook::Load(std::string_view fileName) {
    // Cleared before the file is looked for, so a missing or unreadable file leaves an empty log,
    // not the QSOs of an earlier load.
    Clear();
    LoadResult result;
    if (!FileExists(fileName)) return result;
    TextFile file;
    std::string text;
    if (!TryOpenText(file, fileName, FileMode::Read) || !ReadRest(file, text)) {
        result.Error = file.Error;
        CloseText(file);
        return result;
    }
    CloseText(file);
    AdifContents contents = ReadAdif(text);
    qsos_.reserve(contents.Qsos.size());
    for (Qso& qso : contents.Qsos) Take(std::move(qso));
    result.Bad = std::move(contents.Bad);
    return result;
}

AppendResult LogBook::Append(std::string_view fileName, const Qso& qso, std::string_view version,
                             std::string_view createdTimestamp) {
    TextFile file;
    if (!TryOpenText(file, fileName, FileMode::Append)) return {file.Error};
    // Unbuffered, so that a write that fails leaves nothing behind to be written at the close.
    WriteThrough(file);
    // Taken before the write, since it decides both whether the header goes first and where a
    // failed write is cut back to. A negative length gives no header and no cut.
    int64_t before = FileLength(file);
    std::string text = before == 0 ? AdifHeader(version, createdTimestamp) : std::string();
    text += AdifRecord(qso);
    bool written = WriteText(file, text) && FlushText(file);
    // Kept now, because closing the file can set file.Error anew.
    int error = file.Error;
    if (!written && before >= 0) CutBack(file, before);
    if (!CloseText(file) && written) {
        written = false;
        error = file.Error;
    }
    // Error 0 would read as written, so a failure without a number is given as NotARegularFile.
    if (!written) return {error != 0 ? error : NotARegularFile};
    Take(qso);
    return {};
}

void LogBook::Take(Qso qso) {
    // The size before the push is the place the QSO is about to get, and its call must be read
    // before the move empties it.
    byCall_[LogCall(qso.Call)].push_back(qsos_.size());
    qsos_.push_back(std::move(qso));
}

void LogBook::Clear() {
    qsos_.clear();
    byCall_.clear();
}

Worked LogBook::Check(std::string_view call, std::string_view band, std::string_view mode,
                      std::string_view submode) const {
    Worked worked;
    auto found = byCall_.find(LogCall(call));
    if (found == byCall_.end()) return worked;
    bool dupe = false;
    for (std::size_t at : found->second) {
        const Qso& qso = qsos_[at];
        // With two QSOs on 20m RTTY and one on 40m, a check for 20m RTTY gives Dupe with Times 1:
        // matching QSOs are not counted.
        if (SameText(qso.Band, band) && SameText(qso.Mode, mode) && SameText(qso.Submode, submode))
            dupe = true;
        else
            ++worked.Times;
    }
    worked.Kind = dupe               ? WorkedKind::Dupe
                  : worked.Times > 0 ? WorkedKind::WorkedBefore
                                     : WorkedKind::New;
    return worked;
}

std::vector<const Qso*> LogBook::With(std::string_view call) const {
    std::vector<const Qso*> qsos;
    auto found = byCall_.find(LogCall(call));
    if (found == byCall_.end()) return qsos;
    // The pointers go into qsos_, so they hold only until the next Take, Append, Load or Clear.
    for (std::size_t at : found->second) qsos.push_back(&qsos_[at]);
    return qsos;
}
