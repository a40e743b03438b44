// src/aids/message_files.cpp — message files: nine messages, one a line
//
// A message file is a text file of nine lines, line i holding message i (at most 80
// characters). The program always writes all nine, an empty message as one blank, so that no
// line is ever empty; a file with fewer lines leaves the remaining slots empty when it is read.
#include "aids/message_files.h"

#include "aids/aid_state.h"
#include "aids/dialogs.h"
#include "base/dialog_kit.h"
#include "base/screen_layout.h"
#include "base/station.h"
#include "base/status_view.h"
#include "base/window_state.h"
#include "host/files/dos_names.h"
#include "host/files/text_file.h"
#include "screen/console.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"
#include "text/text_pieces.h"

namespace {

constexpr int GreenLabel = 2;
// The message screen's rows hold columns 3 to 79, inside its frame.
constexpr std::size_t MessageColumns = 77;
constexpr int White = 15;
constexpr int InnerEdge = Inside(MessageFileScreen).right;  // of the message screen
// Where the name is typed when loading, behind "File Name: ".
constexpr Window LoadNameAnswer = RowField(NamePromptField.top, 28, Inside(NameDialog).right);

// The message screen: a label and its message on the row below, for every slot. Made afresh,
// they begin on its first inner row; edited, below the file's name.
constexpr int MessageLeft = 3;
constexpr Window FileNameLine = RowField(2, 10, InnerEdge);
constexpr int MadeSlotsTop = 2, EditedSlotsTop = 4;
constexpr Window SlotLabel(int top, int slot) {
    return RowField(top + 2 * (slot - 1), MessageLeft, InnerEdge);
}
constexpr Window SlotText(int top, int slot) {
    return RowField(SlotLabel(top, slot).top + 1, MessageLeft, InnerEdge);
}
// Below the slots, the question which one to change.
constexpr Window SlotQuestion = RowField(23, 15, InnerEdge);
constexpr Window SlotAnswer = RowField(SlotQuestion.top, 55, InnerEdge);

// The name window's two forms: the message file's own name for Alt-M and Alt-K, a plain file
// name for Alt-G.
enum class NameForm { MsgFileName, FileName };

struct MessageFileName {
    Text<16> Typed;  // as the operator typed it
    Text<16> Name;   // with the data drive in front and ".MSG" added
};

// The name window. Returns false, with the window closed, when the operator typed nothing;
// otherwise the window stays open. Each dialog holds the cursor from before its name window
// until its end.
bool AskFileName(NameForm form, MessageFileName& file) {
    bool load = form == NameForm::FileName;
    if (!AskName(load ? "File Name:                         "
                      : "Msg File Name:                         ",
                 load ? LoadNameAnswer : NameAnswerField, file.Typed))
        return false;
    Text<40> name = Station.DataDrive;
    name.append(file.Typed);
    if (!file.Typed.contains(".")) name.append(".MSG");
    file.Name = name;
    return true;
}

void Refuse(const MessageFileName& file, std::string_view why) {
    RefuseFile("File: ", file.Name, why);
    CloseWindow();
}

void ClearSlots() {
    for (int i = 1; i <= MessageSlotCount; ++i) Aids.MessageSlots[i] = " ";
}

// A file that cannot be used ends the dialog: a small window over the screen names the file and
// the reason.
void RefuseFaulty(const TextFile& file) {
    OpenNameDialog();
    RefuseFaultyFile("File: ", file);
    CloseWindow();
}

// Writes all nine slots; an empty one becomes " " first, in memory as on disk. False, with the
// file and the reason shown, when the file cannot be written.
bool WriteMessageFile(std::string_view name) {
    TextFile file;
    TryOpenText(file, name, FileMode::Rewrite);
    for (int i = 1; i <= MessageSlotCount; ++i) {
        if (Aids.MessageSlots[i].empty()) Aids.MessageSlots[i] = " ";
        WriteTextLine(file, Aids.MessageSlots[i]);
    }
    if (CloseText(file)) return true;
    RefuseFaulty(file);
    return false;
}

void OpenMessageScreen() {
    CloseWindow();
    OpenWindow(MessageFileScreen, Windows.WindowFore, Windows.WindowBack, FrameDouble);
}

void WriteLabel(int i, const Window& at) {
    SetCursor(at);
    if (!Windows.Monochrome) TextColor(GreenLabel);
    ConsoleWrite("Message #");
    ConsoleWriteNumber(i);
    ConsoleNewLine();
    TextColor(White);
}

// "Message # to change": asks until the reply is a number from 0 to 9.
int AskSlotToChange() {
    for (;;) {
        SetCursor(SlotQuestion);
        ConsoleWrite("Message # to change (1-9 or 0 to quit): ");
        ClearArea(SlotAnswer, Windows.WindowFore, Windows.WindowBack);
        SetCursor(SlotAnswer);
        int32_t n = 0;
        if (ReadWholeNumber(0, MessageSlotCount, n, InnerEdge) == NumberReply::Number) return n;
    }
}

}  // namespace

void MakeMessageFile() {
    SavedCursor saved;
    MessageFileName file;
    if (!AskFileName(NameForm::MsgFileName, file)) return;
    if (FileExists(file.Name)) return Refuse(file, " Already Exists");
    OpenMessageScreen();
    for (int i = 1; i <= MessageSlotCount; ++i) {
        SetCursor(SlotLabel(MadeSlotsTop, i));
        ConsoleWrite("Message #");
        ConsoleWriteNumber(i);
        ConsoleNewLine();
        SetCursor(SlotText(MadeSlotsTop, i));
        ReadLine(Aids.MessageSlots[i]);
        // The slots not asked for keep what they held, and go into the file with the rest.
        if (Aids.MessageSlots[i].empty()) break;
    }
    WriteMessageFile(file.Name);
    CloseWindow();
}

void EditMessageFile() {
    SavedCursor saved;
    MessageFileName file;
    if (!AskFileName(NameForm::MsgFileName, file)) return;
    TextFile messages;
    if (!OpenNamedFile("File: ", file.Name, messages)) return CloseWindow();
    OpenMessageScreen();
    ClearSlots();
    SetCursor(FileNameLine);
    ConsoleWrite("Message File: ");
    ConsoleWrite(file.Name);
    ConsoleNewLine();
    for (int i = 1; i <= MessageSlotCount; ++i) {
        if (!AtEndOfFile(messages)) ReadTextLine(messages, Aids.MessageSlots[i]);
        WriteLabel(i, SlotLabel(EditedSlotsTop, i));
        // A message of the file may be longer than the window's row: it is shown up to the
        // frame, and kept whole.
        SetCursor(SlotText(EditedSlotsTop, i));
        ConsoleWrite(std::string_view(Aids.MessageSlots[i]).substr(0, MessageColumns));
        ConsoleNewLine();
    }
    bool usable = CloseText(messages);
    if (!usable) RefuseFaulty(messages);
    while (usable) {
        int n = AskSlotToChange();
        if (n == 0) break;
        ClearArea(SlotText(EditedSlotsTop, n), Windows.WindowFore, Windows.WindowBack);
        SetCursor(SlotText(EditedSlotsTop, n));
        ReadLine(Aids.MessageSlots[n]);
        // Every change is on disk before the next question.
        usable = WriteMessageFile(file.Name);
    }
    CloseWindow();
}

void LoadMessageFile() {
    SavedCursor saved;
    MessageFileName file;
    if (!AskFileName(NameForm::FileName, file)) return;
    if (!FileExists(file.Name)) {
        RefuseMissingFile("File: ", file.Name);
        return CloseWindow();
    }
    // Read in full before anything changes: a file that cannot be read leaves the messages
    // loaded before, and their name, in place.
    TextFile messages;
    Text<80> lines[MessageSlotCount + 1];
    int count = 0;
    if (TryOpenText(messages, file.Name, FileMode::Read))
        while (count < MessageSlotCount && ReadTextLine(messages, lines[count + 1])) ++count;
    if (!CloseText(messages)) {
        RefuseFaultyFile("File: ", messages);
        return CloseWindow();
    }
    ClearSlots();
    for (int i = 1; i <= count; ++i) Aids.MessageSlots[i] = lines[i];
    Aids.MsgFileName = UpperCase(RightText(file.Typed, 12));
    CloseWindow();
    ShowMsgField();
}

void ClearMessageSlots() {
    for (int slot = 1; slot <= MessageSlotCount; ++slot) Aids.MessageSlots[slot] = " ";
}
