// src/aids/message_sending.cpp — sending stored messages, the brag file and serial numbers
#include "aids/message_sending.h"

#include <algorithm>
#include <cstdio>

#include "aids/aid_state.h"
#include "aids/dialogs.h"
#include "base/dialog_kit.h"
#include "base/screen_layout.h"
#include "base/station.h"
#include "base/window_state.h"
#include "files/file_dialog.h"
#include "host/files/dos_names.h"
#include "host/files/text_file.h"
#include "host/host.h"
#include "host/idle.h"
#include "screen/console.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"
#include "serial/command_channel.h"
#include "tnc/mode.h"

namespace {

// Stored messages go out with their macros filled in, the brag file goes out line by line, and a
// dialog sets the serial number counter. SendMessage and ResetSerialNumber share
// Station.SerialNumber, which holds the number last used: a "#" moves it on to NextSerialNumber(),
// and the dialog stores one less than the number chosen. Both redraw the serial number field
// through WriteNextSerial, but not in packet mode.
Text<8> NumberText(int32_t n) {
    // The longest 32-bit number, -2147483648, has 11 characters, so snprintf never cuts one short
    // and length stays inside the buffer.
    char chars[16];
    int length = std::snprintf(chars, sizeof chars, "%d", static_cast<int>(n));
    return std::string_view(chars, static_cast<std::size_t>(length));
}

// Only the first occurrence of a macro is replaced: a second one goes out as it stands.
template <std::size_t N>
void ReplaceFirst(Text<N>& text, std::string_view macro, std::string_view by) {
    // This view looks into text itself, so the new string grows in result and text is overwritten
    // last; an earlier change would spoil the tail still to be copied. With "#" and 7, "NR # #"
    // becomes "NR 7 #".
    std::string_view all = text;
    std::size_t at = all.find(macro);
    if (at == std::string_view::npos) return;
    Text<N> result = all.substr(0, at);
    result.append(by);
    result.append(all.substr(at + macro.size()));
    text = result;
}

// "Nxt SN:" and the number the next "#" sends, in the serial number field; the caller has saved
// the cursor.
void WriteNextSerial() {
    SetCursor(SerialField);
    // Without the blanks, 12 written over 1234 would still read 1234.
    ConsoleWrite("            ");
    SetCursor(SerialField);
    ConsoleWrite("Nxt SN:");
    ConsoleWriteNumber(NextSerialNumber());
}

char ReadPlainKey() {
    for (;;) {
        // Keys that carry no character are read and dropped.
        Key key = ReadWholeKey();
        if (key.IsChar()) return static_cast<char>(key.Char);
    }
}

bool IsYes(char c) {
    return c == 'Y' || c == 'y';
}

// What is typed stays inside the serial number dialog.
constexpr int InnerEdge = Inside(SerialNumberDialog).right;
// Its lines: the present number, whether to reset it, the new number and its confirmation.
constexpr Window PresentNumberLine = RowField(10, 10, InnerEdge);
constexpr Window ResetQuestion = RowField(12, 10, InnerEdge);
// The question starts in column 10 and is 55 characters long, so column 65 is the first behind it;
// rewording the question moves this column.
constexpr Window ResetAnswer = RowField(ResetQuestion.top, 65, InnerEdge);
constexpr Window StartingNumberPrompt = RowField(14, 30, InnerEdge);
constexpr Window StartingNumberAnswer = RowField(StartingNumberPrompt.top, 44, InnerEdge);
constexpr Window StartingNumberCheck = RowField(16, 28, InnerEdge);
// Fits a number of three digits: 28 + 3 + 25 characters of question = 56.
constexpr Window StartingNumberCheckAnswer = RowField(StartingNumberCheck.top, 56, InnerEdge);

// "Starting S/N: " until a number from 0 up is confirmed; false when nothing is to change.
bool AskStartingNumber(int32_t& start) {
    for (;;) {
        SetCursor(StartingNumberPrompt);
        ConsoleWrite("Starting S/N: ");
        ClearArea(StartingNumberAnswer, Windows.WindowFore, Windows.WindowBack);
        SetCursor(StartingNumberAnswer);
        NumberReply reply = ReadWholeNumber(0, HighestSerialNumber, start, InnerEdge);
        if (reply == NumberReply::Empty) return false;
        if (reply == NumberReply::NotANumber) continue;
        // 0 means no change, just as an empty reply does, so the caller never gets a start of 0 to
        // take one from.
        if (start == 0) return false;
        ClearArea(StartingNumberCheck, Windows.WindowFore, Windows.WindowBack);
        SetCursor(StartingNumberCheck);
        ConsoleWriteNumber(start);
        ConsoleWrite(", Is that Correct (Y/N)? ");
        // A number of four or five digits pushes the answer along, behind the question.
        int x, y;
        GetCursor(x, y);
        // For 7 the cursor stands at 28 + 1 + 25 = 54 and the answer waits at 56; for 1234 it
        // stands at 57, which wins.
        SetCursor(std::max(x, StartingNumberCheckAnswer.left), StartingNumberCheckAnswer.top);
        Text<80> answer;
        ReadLineWithin(answer, InnerEdge);
        if (!answer.empty() && IsYes(answer[0])) return true;
    }
}

}  // namespace

void SendMessage(int n) {
    // The range is tested first, so that a wrong n never indexes the slots; a single blank marks a
    // slot with no message.
    if (n < 1 || n > MessageSlotCount || Aids.MessageSlots[n] == " ") return;
    // The macros are filled in on a copy, so the slot keeps them for the next sending.
    Text<255> text = Aids.MessageSlots[n];
    Text<41> call = Aids.TheirCall;
    call.append(" ");
    ReplaceFirst(text, "&&", call);
    // Looked up before the replacements below, which take the marks out of the text.
    bool numbered = text.contains("#") || text.contains("!");
    if (text.contains("#")) {
        // The counter moves before "!" is filled in, so both marks carry the same number: when the
        // next one is 8, "# !" goes out as "8 8". A "!" alone repeats the stored number.
        Station.SerialNumber = NextSerialNumber();
        ReplaceFirst(text, "#", NumberText(Station.SerialNumber));
    }
    ReplaceFirst(text, "!", NumberText(Station.SerialNumber));
    if (numbered) {
        // A message with only "!" is recorded too, as the number went to this station again.
        Aids.SerialSentTo = Aids.TheirCall;
        Aids.SerialSent = Station.SerialNumber;
    }
    SendToActivePort(text);
    SavedCursor saved;
    if (!IsPacketMode() && Station.SerialNumber > 0) WriteNextSerial();
}

void ResetSerialNumber() {
    SavedCursor saved;
    OpenWindow(SerialNumberDialog, Windows.WindowFore, Windows.WindowBack, FrameDouble);
    SetCursor(PresentNumberLine);
    ConsoleWrite("Present starting Serial Number is : ");
    ConsoleWriteNumber(NextSerialNumber());
    SetCursor(ResetQuestion);
    ConsoleWrite("DO YOU WISH TO RESET THE SERIAL NUMBER COUNTER (Y/N)?: ");
    char answer = 0;
    // Any other key is echoed, then overwritten by the next one at the same place.
    do {
        SetCursor(ResetAnswer);
        answer = ReadPlainKey();
        ConsoleWrite(answer);
    } while (!IsYes(answer) && answer != 'N' && answer != 'n');
    int32_t start = 0;
    if (IsYes(answer) && AskStartingNumber(start)) {
        // A start of 100 is stored as 99, the number before the one to send next.
        Station.SerialNumber = start - 1;
        // A start of 1 stores 0 and must still be shown, so 0 passes here, unlike in SendMessage.
        if (!IsPacketMode() && Station.SerialNumber >= 0) WriteNextSerial();
    }
    CloseWindow();
}

void SendBrag() {
    Text<16> name = Station.DataDrive;
    name.append("BRAG.MSG");
    TextFile brag;
    // Kept apart from a failed opening, because the two are refused in different words.
    bool missing = !FileExists(name);
    if (missing || !TryOpenText(brag, name, FileMode::Read)) {
        SavedCursor saved;
        OpenNameDialog();
        if (missing)
            RefuseMissingFile("File: ", name);
        else
            RefuseFaultyFile("File: ", brag);
        CloseWindow();
        return;
    }
    Text<80> line;
    // Lines go out as they are read, so those before a fault have already been sent when it is
    // reported.
    while (ReadTextLine(brag, line)) {
        SendToActivePort(line);
        SendToActivePort("\r");
    }
    // The loop ends alike at the end of the file and at a fault; the result of closing tells them
    // apart.
    if (!CloseText(brag)) ReportFileFault("Sending stopped", brag);
}
