// src/aids/calls.cpp — call entry, SELCAL and the call list
#include "aids/calls.h"

#include "aids/aid_state.h"
#include "aids/dialogs.h"
#include "base/dialog_kit.h"
#include "base/file_check.h"
#include "base/screen_layout.h"
#include "base/window_state.h"
#include "files/file_dialog.h"
#include "host/files/text_file.h"
#include "screen/console.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"
#include "text/text_pieces.h"
#include "tnc/tnc_state.h"

namespace {

constexpr const char* CallListName = "CALL_LST.SYS";
constexpr int WindowInnerEdge = Inside(CallEntryBox).right;
// The call window's questions: the call, typed over the blank of "Call: ", and in the AMTOR
// modes the SELCAL and whether it is right.
constexpr Window CallPrompt = RowField(4, 17, WindowInnerEdge);
constexpr Window CallAnswer = RowField(CallPrompt.top, 22, WindowInnerEdge);
constexpr Window SelcalPrompt = RowField(6, 30, WindowInnerEdge);
constexpr Window SelcalQuestion = RowField(8, SelcalPrompt.left, WindowInnerEdge);

bool IsAmtor() {
    return Tnc.ModeName == Mode::AmtorArq || Tnc.ModeName == Mode::AmtorFec;
}

// The operator confirms the proposed SELCAL or types another one, as often as it takes.
void ConfirmSelcal() {
    DeriveSelcal();
    for (;;) {
        WriteConsoleAt(SelcalPrompt, "SELCAL: ");
        ConsoleWrite(Aids.TheirSelcal);
        WriteConsoleAt(SelcalQuestion, "Correct? (Y/N) ");
        Text<80> answer;
        ReadLineWithin(answer, WindowInnerEdge);
        if (!answer.empty() && (answer[0] == 'Y' || answer[0] == 'y')) return;
        WriteConsoleAt(SelcalPrompt, "                 ");
        WriteConsoleAt(SelcalPrompt, "SELCAL: ");
        ReadLineWithin(Aids.TheirSelcal, WindowInnerEdge);
    }
}

// The positions of the call's characters behind the first letter, for calls of 4, 5, and 6 or
// more characters, when the first digit stands second or third; any other place gives none.
struct SelcalTail {
    int DigitSecond[3];
    int DigitThird[3];
};
constexpr SelcalTail SelcalTails[3] = {
    {{3, 4, 0}, {2, 4, 0}},
    {{3, 4, 5}, {2, 4, 5}},
    {{3, 4, 5}, {4, 5, 6}},
};

// The position (from 1) of the first digit; the call's length when it has none.
int FirstDigitPosition(std::string_view call) {
    for (std::size_t i = 0; i < call.size(); ++i)
        if (call[i] >= '0' && call[i] <= '9') return static_cast<int>(i) + 1;
    return static_cast<int>(call.size());
}

// The call window: the call, and in the AMTOR modes its SELCAL; the cursor comes back where it
// was.
void AskCall() {
    SavedCursor saved;
    OpenWindow(CallEntryBox, Windows.WindowFore, Windows.WindowBack, FrameDouble);
    WriteConsoleAt(CallPrompt, "Call: ");
    SetCursor(CallAnswer);
    ReadLineWithin(Aids.TheirCall, WindowInnerEdge);
    Aids.TheirCall = UpperCase(Aids.TheirCall);
    if (IsAmtor()) ConfirmSelcal();
    CloseWindow();
}

}  // namespace

void ShowCallField(std::string_view text) {
    // Blanks to the end of the field, so that no digit of a countdown or count stays beside a
    // short call.
    Text<CallField.width()> field = text;
    field.append("               ");
    WriteStatusAt(CallField, field);
}

namespace {

// In the packet modes a call in the call list is replaced by its connect path.
void TakeCall() {
    Text<80> path;
    if (IsPacketMode()) path = LookupCallList(Aids.TheirCall);
    // The field shows the call as entered; a connect path from the list goes on the air.
    ShowCallField(Aids.TheirCall);
    if (!path.empty()) Aids.TheirCall = path;
}

bool CallCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
           c == '-';
}

}  // namespace

void EnterCall() {
    Aids.TheirCall.clear();
    AskCall();
    TakeCall();
}

Text<40> CallAround(std::string_view row, int column) {
    std::size_t at = static_cast<std::size_t>(column - 1);
    if (column < 1 || at >= row.size() || !CallCharacter(row[at])) return {};
    std::size_t first = at, end = at + 1;
    while (first > 0 && CallCharacter(row[first - 1])) --first;
    while (end < row.size() && CallCharacter(row[end])) ++end;
    std::string_view word = row.substr(first, end - first);
    // Punctuation around a call in a sentence is no part of it.
    while (!word.empty() && (word.front() == '/' || word.front() == '-')) word.remove_prefix(1);
    while (!word.empty() && (word.back() == '/' || word.back() == '-')) word.remove_suffix(1);
    bool letter = false, digit = false;
    for (char c : word.substr(0, word.find('-'))) {
        letter = letter || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        digit = digit || (c >= '0' && c <= '9');
    }
    if (!letter || !digit || word.size() < 3 || word.size() > 12) return {};
    return UpperCase(word);
}

void TakeTheirCall(std::string_view call) {
    Aids.TheirCall = call;
    ShowCallField(Aids.TheirCall);
}

bool TakeCallAt(int column, int row) {
    if (row < ReceiveWindow.top || row > ReceiveWindow.bottom) return false;
    char text[ScreenColumns];
    for (int x = 1; x <= ScreenColumns; ++x)
        text[x - 1] = static_cast<char>(Video().At(x, row).Char);
    Text<40> call = CallAround(std::string_view(text, ScreenColumns), column);
    if (call.empty()) return false;
    Aids.TheirCall = call;
    if (IsAmtor()) DeriveSelcal();
    TakeCall();
    return true;
}

Text<40> SelcalOf(std::string_view call) {
    const int length = static_cast<int>(call.size());
    Text<40> selcal;
    if (length >= 4) {
        selcal.push(call[0]);
        if (length == 4) selcal.push(call[0]);
        int digit = FirstDigitPosition(call);
        const SelcalTail& rule = SelcalTails[length == 4 ? 0 : length == 5 ? 1 : 2];
        const int* tail = digit == 2 ? rule.DigitSecond : digit == 3 ? rule.DigitThird : nullptr;
        for (int i = 0; tail && i < 3 && tail[i] > 0; ++i)
            selcal.push(call[static_cast<std::size_t>(tail[i] - 1)]);
    }
    return selcal;
}

void DeriveSelcal() {
    Aids.TheirSelcal = SelcalOf(Aids.TheirCall);
}

Text<80> LookupCallList(std::string_view call) {
    Text<80> found;
    if (CheckFile(CallListName) == FileCheck::Missing) return found;
    Text<255> key = UpperCase(call);
    TextFile list;
    TryOpenText(list, CallListName, FileMode::Read);
    Text<80> line;
    while (ReadTextLine(list, line)) {
        std::string_view text = line;
        std::size_t blank = text.find(' ');
        std::string_view lineKey = blank == std::string_view::npos ? "" : text.substr(0, blank);
        if (lineKey != key.view()) continue;
        found = blank == std::string_view::npos ? text : text.substr(blank + 1);
        break;
    }
    // A list that cannot be read gives no path: the connect goes to the call itself.
    if (!CloseText(list)) ReportFileFault("Call list not read", list);
    return found;
}
