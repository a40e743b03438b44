// src/log/worked_mark.cpp — DUPE or WKD n for their call, on the status box's lower edge
#include "log/worked_mark.h"

#include "aids/aid_state.h"
#include "base/screen_layout.h"
#include "log/log_modes.h"
#include "log/station_log.h"
#include "tnc/tnc_state.h"

namespace {

// On the double line under the call field, the way the rules carry their labels: " DUPE ".
constexpr Window WorkedMarkField = RowField(StatusBox.bottom, CallField.left + 1, CallField.right);
constexpr char DoubleLine = static_cast<char>(205);

// Empty when no log mode goes with the TNC's mode; FollowTheirCall compares that like any other
// name.
std::string_view ModeNameNow() {
    std::optional<LogMode> mode = LogModeOf(Tnc.ModeName);
    return mode ? mode->Name : std::string_view();
}

}  // namespace

// A call that LogCall leaves empty is not looked up. Without a log mode the book is still asked,
// with mode and submode empty.
Worked WorkedHere(std::string_view call) {
    if (LogCall(call).empty()) return {};
    std::optional<LogMode> mode = LogModeOf(Tnc.ModeName);
    return StationLog.Book.Check(call, StationLog.Band, mode ? mode->Adif : "",
                                 mode ? mode->Submode : "");
}

std::string WorkedMarkText(const Worked& worked) {
    switch (worked.Kind) {
        case WorkedKind::Dupe:
            return "DUPE";
        case WorkedKind::WorkedBefore:
            return "WKD " + std::to_string(worked.Times);
        case WorkedKind::New:
            break;
    }
    return "";
}

// What the mark is drawn for is noted on each draw, so that FollowTheirCall can tell when it is
// out of date.
void ShowWorkedMark() {
    StationLog.MarkedCall = Aids.TheirCall;
    StationLog.MarkedBand = StationLog.Band;
    StationLog.MarkedMode = ModeNameNow();
    std::string mark = WorkedMarkText(WorkedHere(Aids.TheirCall));
    std::string field = mark.empty() ? "" : " " + mark + " ";
    // Filled to the whole field, so a shorter mark leaves nothing of a longer one: " DUPE " is
    // followed by line characters, and no mark gives the line alone.
    field.resize(static_cast<std::size_t>(WorkedMarkField.width()), DoubleLine);
    WriteStatusAt(WorkedMarkField, field);
}

// Only call, band and mode are compared. A QSO added to the book changes none of them, so showing
// it takes a call to ShowWorkedMark itself.
void FollowTheirCall() {
    if (StationLog.MarkedCall.view() == Aids.TheirCall.view() &&
        StationLog.MarkedBand.view() == StationLog.Band.view() &&
        StationLog.MarkedMode.view() == ModeNameNow())
        return;
    ShowWorkedMark();
}
