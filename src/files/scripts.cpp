// src/files/scripts.cpp — connect scripts
#include "files/scripts.h"

#include <string_view>

#include "base/dialog_kit.h"
#include "base/screen_layout.h"
#include "base/station.h"
#include "base/text_windows.h"
#include "base/window_state.h"
#include "files/file_dialog.h"
#include "files/file_state.h"
#include "files/reply_wait.h"
#include "host/files/text_file.h"
#include "screen/console.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"
#include "serial/command_channel.h"
#include "text/control_chars.h"
#include "tnc/mode.h"
#include "tnc/modes.h"

namespace {

// Where the name is typed, behind "Script Name: ".
constexpr Window ScriptNameAnswer = RowField(NamePromptField.top, 30, Inside(NameDialog).right);

// The typed name with ".SCR" when it has no extension, and the data drive in front when it
// names no drive itself; at most 20 characters.
Text<20> ScriptFileName(std::string_view typed) {
    Text<24> name = typed;
    if (!name.contains(".")) name.append(".SCR");
    if (name.contains(":")) return name;
    Text<26> onDrive = Station.DataDrive;
    onDrive.append(name);
    return onDrive;
}

// One step: the line goes out and is echoed, then the wait for its connection. False when the
// step was not confirmed.
bool RunStep(std::string_view line) {
    Text<81> sent = line;
    sent.push(CarriageReturn);
    SendToActivePort(sent);
    SetCursor(Windows.TxCursorX, Windows.TxCursorY);
    WriteLineInWindow(line);
    SetCursor(Windows.RxCursorX, Windows.RxCursorY);
    WaitEnd end = WaitForText("Connected ");
    SetCursor(Windows.TxCursorX, Windows.TxCursorY);
    return end == WaitEnd::Found;
}

// The TNC's frame timing goes back to normal. After a script whose connects all stood, the TNC
// is in converse mode, where the command would go out over the link as text: it is given in
// command mode, and the TNC then goes back to the connection.
void RestoreFrack(bool linkUp) {
    if (linkUp) ForceCommandMode();
    SendToActivePort("FRACK 4/4\r");
    if (linkUp) SendToActivePort("K\r");
}

enum class ScriptChoice { NoName, Refused, Opened };

// The name window and the script it names, opened; the cursor comes back where it was.
ScriptChoice AskScript(TextFile& file) {
    SavedCursor saved;
    Text<20> typed;
    if (!AskName("Script Name:                         ", ScriptNameAnswer, typed))
        return ScriptChoice::NoName;
    bool opened = OpenNamedFile("Script: ", ScriptFileName(typed), file);
    CloseWindow();
    return opened ? ScriptChoice::Opened : ScriptChoice::Refused;
}

}  // namespace

void RunScript() {
    if (!IsPacketMode()) return;
    TextFile file;
    ScriptChoice choice = AskScript(file);
    // A refused file ends the command there, with nothing sent to the TNC.
    if (choice == ScriptChoice::Refused) return;
    bool linkUp = false;
    if (choice == ScriptChoice::Opened) {
        Files.ScriptActive = true;
        SendToActivePort("FRACK 4/8\r");
        Text<80> line;
        bool confirmed = true;
        while (confirmed && ReadDosLine(file, line)) {
            confirmed = RunStep(line);
            linkUp = confirmed;
        }
        // A script that cannot be read to its end has not made its connection either.
        if (!CloseText(file)) {
            ReportFileFault("Script stopped", file);
            confirmed = linkUp = false;
        }
        if (!confirmed) ModeAction(ModeActionCode::Receive);
    }
    Files.ScriptActive = false;
    RestoreFrack(linkUp);
}
