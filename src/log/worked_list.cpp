// src/log/worked_list.cpp — Alt-Q: the earlier QSOs with their call
#include "log/worked_list.h"

#include <string>
#include <vector>

#include "aids/aid_state.h"
#include "base/screen_layout.h"
#include "base/window_state.h"
#include "editor/key_reader.h"
#include "log/station_log.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"

namespace {

// The rows count inward from the frame: title at top + 1, headings at top + 2, QSOs from top + 3
// to bottom - 2 (rows 6 to 19, 14 of them), the key prompt at bottom - 1.
constexpr Window WorkedListBox{3, 21, 5, 76};
constexpr int ListLeft = WorkedListBox.left + 2;
constexpr int FirstListRow = WorkedListBox.top + 3;
constexpr int LastListRow = WorkedListBox.bottom - 2;
constexpr int ListWidth = WorkedListBox.right - 1 - ListLeft;

// Blanks fill a short text and a long one is cut, so every row is exactly ListWidth wide and stays
// off the frame.
void WriteRow(int row, std::string text) {
    text.resize(static_cast<std::size_t>(ListWidth), ' ');
    WriteAt(ListLeft, row, Windows.WindowFore, Windows.WindowBack, text);
}

// One character more than width comes back, so a blank parts the columns even when the text was
// cut.
std::string Padded(std::string_view text, std::size_t width) {
    std::string padded(text.substr(0, width));
    padded.resize(width + 1, ' ');
    return padded;
}

// An eight-character date gets its dashes, 20240131 to 2024-01-31; any other length is shown as it
// stands. The widths here must match the heading in ShowWorkedList: with their blanks, Time starts
// at offset 11, Band at 16, Mode at 22.
std::string Row(const Qso& qso) {
    std::string date = qso.QsoDate.size() == 8
                           ? qso.QsoDate.substr(0, 4) + "-" + qso.QsoDate.substr(4, 2) + "-" +
                                 qso.QsoDate.substr(6, 2)
                           : qso.QsoDate;
    std::string mode = qso.Submode.empty() ? qso.Mode : qso.Mode + "/" + qso.Submode;
    return Padded(date, 10) + Padded(qso.TimeOn.substr(0, 4), 4) + Padded(qso.Band, 5) +
           Padded(mode, 12) + Padded(qso.RstSent + " " + qso.Sent, 12) +
           Padded(qso.RstRcvd + " " + qso.Received, 20);
}

}  // namespace

void ShowWorkedList() {
    // Declared first, so it is destroyed last, after CloseWindow has run.
    SavedCursor saved;
    std::string call = LogCall(Aids.TheirCall);
    std::vector<const Qso*> qsos = StationLog.Book.With(call);
    OpenWindow(WorkedListBox, Windows.WindowFore, Windows.WindowBack, FrameDouble);
    std::string title = call.empty()   ? "No call entered (F5)"
                        : qsos.empty() ? call + ": not in the log"
                                       : call + ": " + std::to_string(qsos.size()) + " QSO" +
                                             (qsos.size() == 1 ? "" : "s") + " in the log";
    WriteRow(WorkedListBox.top + 1, title);
    if (!qsos.empty())
        WriteRow(FirstListRow - 1, "Date       Time Band  Mode         Sent         Received");
    // The latest QSOs when they are more than the rows.
    int rows = LastListRow - FirstListRow + 1;
    // Compared before subtracting, since an unsigned difference would wrap for a short list. With
    // 20 QSOs and 14 rows, first is 6: six are left out and the rest end on LastListRow.
    std::size_t first = qsos.size() > static_cast<std::size_t>(rows)
                            ? qsos.size() - static_cast<std::size_t>(rows)
                            : 0;
    int row = FirstListRow;
    for (std::size_t i = first; i < qsos.size(); ++i) WriteRow(row++, Row(*qsos[i]));
    WriteRow(WorkedListBox.bottom - 1,
             first > 0 ? std::to_string(first) + " earlier ones not shown; Press a key"
                       : std::string("Press a key"));
    GetKey();
    CloseWindow();
}
