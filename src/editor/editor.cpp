// src/editor/editor.cpp — the full-screen text editor: the name dialog, the editing screen and
// the keys that move between lines
#include "editor/editor.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/beep.h"
#include "base/dialog_kit.h"
#include "base/screen_layout.h"
#include "base/station.h"
#include "base/window_state.h"
#include "editor/key_reader.h"
#include "editor/line_field.h"
#include "editor/text_buffer.h"
#include "host/files/dos_names.h"
#include "host/files/text_file.h"
#include "screen/console.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"
#include "text/text_pieces.h"

namespace {

constexpr int FirstRow = 2, LastRow = 22;  // the text area, columns 2-79
constexpr int FieldColumn = 2, FieldWidth = 78;
constexpr int PageLines = 20;
// Below the text, a rule and the keys' legend.
constexpr Window LegendRule = RowField(23, FieldColumn, FieldColumn + FieldWidth - 1);
constexpr Window LegendField = RowField(24, 11, Inside(WholeScreen).right);
// The window of a save that failed: the file and the reason where the name dialog asks its
// question, and below them the question for another name.
constexpr Window SaveAsPrompt = RowField(14, NamePromptField.left, Inside(NameDialog).right);
constexpr Window SaveAsAnswer = RowField(SaveAsPrompt.top, 26, SaveAsPrompt.right);  // "Save As: "
constexpr Window SaveAsHint = RowField(15, NamePromptField.left, Inside(NameDialog).right);

void ClearRows(int from, int to) {
    ClearArea(FieldColumn, from, FieldColumn + FieldWidth - 1, to, Windows.WindowFore,
              Windows.WindowBack);
}

// A line other than the current one, as far as the field is wide.
void WriteLineAt(int line, int row) {
    if (line < 1 || line > EditableLines || row > LastRow) return;
    std::string_view text = Editor.TextLines[static_cast<size_t>(line)].Head;
    WriteConsoleAt(FieldColumn, row, text.substr(0, FieldWidth));
}

void WriteLines(int from, int to, int row) {
    for (int line = from; line <= to && row <= LastRow; ++line, ++row) WriteLineAt(line, row);
}

// The name window is open: a refusal there closes it.
void Refuse(std::string_view name, std::string_view why) {
    RefuseFile("File: ", name, why);
    CloseWindow();
}

// The name dialog and the file: whether the file opened is one that was there, or none, with
// every window of the dialog closed, when the editor does not open.
std::optional<EditExisting> OpenTextFile(EditExisting existing, EditorFromTitle fromTitle) {
    Text<18> typed;
    if (!AskName("   File Name:                         ", NameAnswerField, typed))
        return std::nullopt;
    Text<18> name = Station.DataDrive;
    name.append(UpperCase(typed));
    Editor.FileName = name;
    bool exists = FileExists(name);
    if (existing == EditExisting::No && exists) {
        Refuse(name, " Already Exists");
        return std::nullopt;
    }
    if (existing == EditExisting::Yes && !exists) {
        if (fromTitle == EditorFromTitle::No) {
            RefuseMissingFile("File: ", name);
            CloseWindow();
            return std::nullopt;
        }
        existing = EditExisting::No;  // from the title screen a missing file is made
    }
    // The file is made or read while the name window is still open, so that one that cannot
    // be is refused there with its reason.
    EmptyTextLines();
    Editor.LineCount = 1;
    TextFile file;
    TextRead read = TextRead::Read;
    if (existing == EditExisting::No) {
        TryOpenText(file, name, FileMode::Rewrite);  // a new file is there at once, empty
        if (!CloseText(file)) read = TextRead::Failed;
    } else {
        read = ReadTextLines(file, name);
    }
    if (read == TextRead::Failed) {
        RefuseFaultyFile("File: ", file);
        CloseWindow();
        return std::nullopt;
    }
    CloseWindow();
    // A file the editor could not give back whole is refused before it is shown, with the
    // reason.
    if (read != TextRead::Read) {
        OpenNameDialog();
        WriteConsoleAt(NamePromptField, "* This File Exceeds Edit Capability of TIDEMARK *");
        RefuseFile("File: ", name, RefusalReason(read));
        CloseWindow();
        return std::nullopt;
    }
    return existing;
}

void DrawEditingScreen(EditExisting existing) {
    OpenWindow(WholeScreen, Windows.WindowFore, Windows.WindowBack, FrameSingle);
    DrawHLine(LegendRule.left, LegendRule.right, LegendRule.top, Windows.WindowFore,
              Windows.WindowBack, FrameDouble);
    WriteConsoleAt(LegendField, "<F1> Help    <Ctrl><S> to Save    <ESC> to Exit with no save ");
    if (existing == EditExisting::Yes) WriteLines(1, PageLines, FirstRow);
}

void SetLineEntry() {
    LineField.EditFillChar = ' ';
    LineField.EditInsertDefault = true;
    LineField.EditFore = Windows.WindowFore;
    LineField.EditBack = Windows.WindowBack;
    SetEditExitKeys({KeyCode::Enter, KeyCode::CtrlS, KeyCode::Esc, KeyCode::AltI, KeyCode::AltD,
                     KeyCode::F1, KeyCode::Up, KeyCode::PgUp, KeyCode::Down, KeyCode::PgDn,
                     KeyCode::CtrlEnd, KeyCode::CtrlHome});
}

// The field is 78 wide and a line may be longer: the characters past the field stay behind
// the edited text, so that neither moving over a long line nor editing it ever cuts it. Returns
// the key that ended the edit.
Key EditCurrentLine() {
    BufferLine& line = Editor.TextLines[static_cast<size_t>(Editor.CurrentLine)];
    std::string_view shown = line.Head.view().substr(0, FieldWidth);
    Text<80> head = shown;
    Key exitKey = EditLine(FieldColumn, Editor.CurrentRow, FieldWidth, head);
    bool longer = line.Head.size() > FieldWidth;
    if (head.view() != shown) {  // unchanged when the edit was dropped
        std::string rest(line.Head.view().substr(shown.size()));
        rest.append(line.Beyond);
        SetLineText(line, head, rest);
    }
    if (longer) {
        ClearRows(Editor.CurrentRow, Editor.CurrentRow);
        WriteLineAt(Editor.CurrentLine, Editor.CurrentRow);
    }
    // Text typed past the count is part of the file.
    if (!line.Empty() && Editor.CurrentLine > Editor.LineCount)
        Editor.LineCount = Editor.CurrentLine;
    return exitKey;
}

bool TextFrom(int line) {
    for (int n = line; n <= BufferLines; ++n)
        if (LineHoldsText(n)) return true;
    return false;
}

void NextLine() {
    if (Editor.CurrentLine >= EditableLines) {
        Beep();
        return;
    }
    ++Editor.CurrentLine;
    ++Editor.CurrentRow;
    // Moving on past the end of the text makes the text longer; moving back over lines
    // already counted does not count them again.
    if (!TextFrom(Editor.CurrentLine) && Editor.LineCount < Editor.CurrentLine) ++Editor.LineCount;
    if (Editor.CurrentRow > LastRow) {
        ScrollArea(0, FieldColumn, FirstRow, FieldColumn + FieldWidth - 1, LastRow);
        ClearRows(LastRow, LastRow);
        Editor.CurrentRow = LastRow;
    }
}

void PreviousLine() {
    if (Editor.CurrentLine <= 1) {
        Beep();
        return;
    }
    --Editor.CurrentLine;
    --Editor.CurrentRow;
    if (Editor.CurrentRow < FirstRow) {
        ScrollArea(1, FieldColumn, FirstRow, FieldColumn + FieldWidth - 1, LastRow);
        ClearRows(FirstRow, FirstRow);
        Editor.CurrentRow = FirstRow;
    }
}

void ToTop() {
    ClearRows(FirstRow, LastRow);
    WriteLines(1, PageLines, FirstRow);
    Editor.CurrentLine = 1;
    Editor.CurrentRow = FirstRow;
}

void ToEnd() {
    Editor.TopLine = static_cast<int16_t>(std::max(Editor.LineCount - 19, 1));
    ClearRows(FirstRow, LastRow);
    WriteLines(Editor.TopLine, Editor.LineCount, FirstRow);
    Editor.CurrentLine = Editor.LineCount;
    Editor.CurrentRow = static_cast<int16_t>(FirstRow + Editor.LineCount - Editor.TopLine);
}

void PageForward() {
    int offset = Editor.CurrentRow - FirstRow;
    Editor.TopLine = static_cast<int16_t>(std::min(Editor.CurrentLine + PageLines - offset, 281));
    int last = std::min(Editor.TopLine + PageLines, EditableLines);
    ClearRows(FirstRow, LastRow);
    WriteLines(Editor.TopLine, last, FirstRow);
    Editor.CurrentRow = static_cast<int16_t>(offset + FirstRow);
    Editor.CurrentLine = static_cast<int16_t>(Editor.TopLine + offset);
    if (Editor.CurrentLine > EditableLines) {
        Editor.CurrentRow = FirstRow;
        Editor.CurrentLine = Editor.TopLine;
    }
    WriteLineAt(Editor.CurrentLine, Editor.CurrentRow);
}

void PageBack() {
    int offset = Editor.CurrentRow - FirstRow;
    if (offset == 0 && Editor.CurrentLine <= PageLines) {
        ToTop();
        return;
    }
    Editor.TopLine = static_cast<int16_t>(std::max(Editor.CurrentLine - PageLines - offset, 1));
    ClearRows(FirstRow, LastRow);
    WriteLines(Editor.TopLine, Editor.TopLine + PageLines, FirstRow);
    Editor.CurrentRow = static_cast<int16_t>(offset + FirstRow);
    Editor.CurrentLine = static_cast<int16_t>(Editor.TopLine + offset);
    WriteLineAt(Editor.CurrentLine, Editor.CurrentRow);
}

void RedrawFromCurrentRow() {
    ClearRows(Editor.CurrentRow, LastRow);
    WriteLines(Editor.CurrentLine, BufferLines, Editor.CurrentRow);
}

// The count stays within 1-299: a full text takes no more lines.
void InsertLine() {
    if (Editor.LineCount >= EditableLines) {
        Beep();
        return;
    }
    InsertEmptyLine(Editor.CurrentLine, Editor.LineCount);
    ++Editor.LineCount;
    RedrawFromCurrentRow();
}

// The only line, and a line past the count, are not deleted: no line is lost that a save
// would write.
void DeleteLine() {
    if (Editor.LineCount <= 1 || Editor.CurrentLine > Editor.LineCount) {
        Beep();
        return;
    }
    RemoveLine(Editor.CurrentLine, Editor.LineCount);
    --Editor.LineCount;
    RedrawFromCurrentRow();
}

// The name a text is saved under elsewhere: as the file's own name, with the data drive in
// front, unless the operator names a drive.
Text<18> OtherName(std::string_view typed) {
    Text<18> name = typed.find(':') == std::string_view::npos ? Station.DataDrive.view() : "";
    name.append(UpperCase(typed));
    return name;
}

// Saves the text. A save that fails leaves the text in the editor and the file on disk as it
// was: a window names the file and the reason and asks for another name to save under (another
// drive, say); an empty name goes back to the text.
bool Save() {
    TextFile file;
    if (SaveTextFile(file)) return true;
    SavedCursor saved;
    OpenNameDialog();
    Text<18> name = Editor.FileName;
    std::string_view why = ": ";
    std::string_view reason = FileErrorReason(file.Error);
    bool done = false;
    while (!done) {
        ClearArea(Inside(NameDialog), Windows.WindowFore, Windows.WindowBack);
        WriteFileProblem(NamePromptField, "File: ", name, why, reason);
        Beep();
        WriteConsoleAt(SaveAsHint, "(no name: back to the text)");
        Text<18> typed;
        Ask(SaveAsPrompt, "Save As: ", SaveAsAnswer, typed);
        if (typed.empty()) break;
        name = OtherName(typed);
        if (name.view() != Editor.FileName.view() && FileExists(name)) {
            why = " Already Exists";  // another file is never written over
            reason = "";
            continue;
        }
        Text<18> previous = Editor.FileName;
        Editor.FileName = name;
        done = SaveTextFile(file);
        if (!done) {
            Editor.FileName = previous;
            why = ": ";
            reason = FileErrorReason(file.Error);
        }
    }
    CloseWindow();
    return done;
}

void EditingLoop() {
    using namespace KeyCode;
    for (;;) {
        Key key = EditCurrentLine();
        if (key == F1) {
            ShowEditorHelp();
        } else if (key == Enter || key == Down) {
            NextLine();
        } else if (key == Up) {
            PreviousLine();
        } else if (key == PgDn) {
            PageForward();
        } else if (key == PgUp) {
            PageBack();
        } else if (key == CtrlHome) {
            ToTop();
        } else if (key == CtrlEnd) {
            ToEnd();
        } else if (key == AltI) {
            InsertLine();
        } else if (key == AltD) {
            DeleteLine();
        } else if (key == CtrlS) {
            if (Save()) return;
            // not saved: the text stays, and the same line is edited again
        } else if (key == Esc) {
            return;  // nothing is written
        }
        // the mouse buttons: the same line again
    }
}

}  // namespace

void EditTextFile(EditExisting existing, EditorFromTitle fromTitle) {
    SavedCursor saved;
    std::optional<EditExisting> opened = OpenTextFile(existing, fromTitle);
    if (!opened) return;
    DrawEditingScreen(*opened);
    SetLineEntry();
    Editor.CurrentLine = 1;
    Editor.CurrentRow = FirstRow;
    Editor.TopLine = 1;
    EditingLoop();
    CloseWindow();
    EmptyTextLines();  // nothing of the text stays behind, a long line's memory neither
}
