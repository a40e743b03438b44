// src/base/screen_layout.h — the fixed screen: where the frame, the windows and the fields are
#pragma once

#include <string_view>

#include "host/video.h"
#include "screen/window.h"

// The program's one screen: a title row, the receive window, the transmit window, the status
// box and the key legend, each between fixed rows.
constexpr Window WholeScreen{1, ScreenRows, 1, ScreenColumns};

constexpr Window RowField(int row, int left, int right) {
    return {row, row, left, right};
}

// Row 1: help label, clock, serial number or monitor label, title, beacon, message file.
constexpr int TitleRow = 1;
constexpr Window HelpLabel = RowField(TitleRow, 1, 8);
constexpr Window ClockField = RowField(TitleRow, 10, 17);
// "Nxt SN:" and five digits reach column 31; a blank stands between it and the title.
constexpr Window SerialField = RowField(TitleRow, 20, 31);
constexpr Window StatusTagField = RowField(TitleRow, 23, 30);
constexpr Window TitleField = RowField(TitleRow, 33, 48);
constexpr Window BeaconField = RowField(TitleRow, 51, 61);
constexpr Window MsgField = RowField(TitleRow, 63, 79);
constexpr Window MsgNameField = RowField(TitleRow, 68, 79);  // after "Msg: "

// The double rules above the two windows, with their labels.
constexpr Window ReceiveRuleRow = RowField(2, 1, ScreenColumns);
constexpr Window TransmitRuleRow = RowField(17, 1, ScreenColumns);
constexpr int RuleLabelColumn = 35;
// The radio's frequency, on the receive window's rule at its right end, clear of its label
// (" RECEIVE ") and of the screen's last column.
constexpr Window RigFrequencyField = RowField(ReceiveRuleRow.top, 62, 78);
static_assert(RigFrequencyField.left > RuleLabelColumn + 9 &&
              RigFrequencyField.right < ReceiveRuleRow.right);

constexpr Window ReceiveWindow{3, 16, 1, ScreenColumns};
constexpr Window TransmitWindow{18, 21, 1, ScreenColumns};

// The status box is framed; row 23 is its only inner row.
constexpr Window StatusBox{22, 24, 1, ScreenColumns};
constexpr int StatusRow = 23;
constexpr Window ModeField = RowField(StatusRow, 2, 11);
constexpr Window CaptureField = RowField(StatusRow, 13, 17);  // "[CTD]"
constexpr Window InvertField = RowField(StatusRow, 18, 22);   // "[Inv]" or "[Nor]"
constexpr Window DxField = RowField(StatusRow, 23, 26);       // "[DX]"
constexpr Window PrinterField = RowField(StatusRow, 27, 31);  // "[PRT]"
constexpr Window BaudLabel = RowField(StatusRow, 33, 38);     // "Baud: "
// The speed begins on the last column of "Baud: ", and the low tones' "[L]" covers its
// fourth column, a blank.
constexpr Window SpeedField = RowField(StatusRow, 38, 41);
constexpr Window LowToneField = RowField(StatusRow, 41, 43);
constexpr Window ShiftField = RowField(StatusRow, 44, 54);  // "Shift:" and 5 characters
// The other station's call, the auto-CQ count and the listening texts; their countdown at
// its end. Column 71 stays blank, between it and "Transmit".
constexpr Window CallField = RowField(StatusRow, 57, 70);
constexpr Window CountdownField = RowField(StatusRow, 68, 70);
constexpr Window TxRxField = RowField(StatusRow, 72, 79);

constexpr Window LegendRow = RowField(25, 1, 79);

// The status row's fields follow each other inside the box; only the speed shares its first
// column with "Baud: " and its fourth with "[L]". The call's countdown is its last columns.
constexpr bool StatusFieldsFollowEachOther() {
    struct Field {
        Window at;
        int shared;  // columns it shares with the field before
    };
    constexpr Field fields[] = {
        {ModeField, 0},    {CaptureField, 0}, {InvertField, 0}, {DxField, 0},
        {PrinterField, 0}, {BaudLabel, 0},    {SpeedField, 1},  {LowToneField, 1},
        {ShiftField, 0},   {CallField, 0},    {TxRxField, 0},
    };
    int lastRight = Inside(StatusBox).left - 1;
    for (const Field& f : fields) {
        if (f.at.top != StatusRow || f.at.bottom != StatusRow ||
            f.at.right > Inside(StatusBox).right)
            return false;
        if (f.shared ? f.at.left != lastRight - f.shared + 1 : f.at.left <= lastRight) return false;
        lastRight = f.at.right;
    }
    return CountdownField.left >= CallField.left && CountdownField.right == CallField.right;
}
static_assert(StatusFieldsFollowEachOther());
// Row 1's fields follow each other too, a blank between each and the next, so that their widest
// values never run together ("Nxt SN:99999 TIDEMARK"); so do the call field's and "Transmit".
constexpr bool ApartOnTheRow(const Window& left, const Window& right) {
    return left.top == right.top && left.right + 1 < right.left;
}
static_assert(ApartOnTheRow(HelpLabel, ClockField) && ApartOnTheRow(ClockField, SerialField) &&
              ApartOnTheRow(SerialField, TitleField) && ApartOnTheRow(TitleField, BeaconField) &&
              ApartOnTheRow(BeaconField, MsgField) && MsgField.right < ScreenColumns);
static_assert(ApartOnTheRow(CallField, TxRxField));
static_assert(StatusTagField.left >= SerialField.left && StatusTagField.right <= SerialField.right);

// Each text window lies between its rule and the next frame row, so that scrolling it never
// moves a rule or the status box.
static_assert(ReceiveWindow.top == ReceiveRuleRow.top + 1 &&
              ReceiveWindow.bottom == TransmitRuleRow.top - 1 &&
              TransmitWindow.top == TransmitRuleRow.top + 1 &&
              TransmitWindow.bottom == StatusBox.top - 1 && LegendRow.top == StatusBox.bottom + 1);

// The frames of the menus and dialogs that open over the screen and put it back when they close.
constexpr Window ModeMenuBox{10, 22, 30, 60};
constexpr Window MonitorMenuBox{10, 20, 20, 50};
constexpr Window HeardListBox{1, 24, 12, 52};
constexpr Window CallEntryBox{2, 10, 15, 65};
constexpr Window NameDialog{10, 16, 10, 70};  // asks for a file or script name
// Its question, the reason a name is refused, and the wait for a key that follows.
constexpr Window NamePromptField = RowField(12, 17, Inside(NameDialog).right);
// Where the name is typed, behind "   File Name: ".
constexpr Window NameAnswerField = RowField(NamePromptField.top, 31, Inside(NameDialog).right);
constexpr Window NameRefusalField = RowField(13, 17, Inside(NameDialog).right);
constexpr Window NameContinueField = RowField(15, 25, Inside(NameDialog).right);
constexpr Window TransferDialog{10, 20, 20, 70};
constexpr Window PortDialogBox{10, 21, 10, 60};  // a COM port's speed, parity and bits
constexpr Window SerialNumberDialog{4, 20, 8, 70};
constexpr Window MessageFileScreen{1, 24, 1, ScreenColumns};
constexpr Window ReviewScreen{1, 22, 1, ScreenColumns};  // above the status line
constexpr Window EditorHelpBox{1, 16, 1, ScreenColumns};
constexpr Window TitleBox{3, 22, 10, 70};
constexpr Window MissingFileBox{10, 20, 10, 70};  // no configuration file
// What the exit waits for, or a file it could not write, and the choice that follows.
constexpr Window ExitBox{10, 15, 10, 70};
constexpr Window ExitTextField = RowField(11, 12, Inside(ExitBox).right);
constexpr Window ExitReasonField = RowField(12, 12, Inside(ExitBox).right);
constexpr Window ExitChoiceField = RowField(14, 12, Inside(ExitBox).right);

// The two windows that text scrolls in.
enum class TextWindow { Receive, Transmit };
constexpr const Window& Area(TextWindow which) {
    return which == TextWindow::Transmit ? TransmitWindow : ReceiveWindow;
}

// One indicator outside the windows, written through the console; the cursor is put back
// afterwards, so typing in the transmit window goes on undisturbed.
void WriteStatusAt(const Window& field, std::string_view text);
// Blanks an area in the window colours.
void Blank(const Window& area);
