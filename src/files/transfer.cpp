// src/files/transfer.cpp — text file sending and ASCII transfer
#include "files/transfer.h"

#include <string_view>

#include "aids/link_events.h"
#include "core/common.h"
#include "core/main_loop.h"
#include "core/state.h"
#include "files/capture.h"
#include "files/file_dialog.h"
#include "host/files.h"
#include "host/host.h"
#include "host/idle.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "serial/command_channel.h"

namespace {

constexpr char CarriageReturn = 0x0D;
constexpr char CtrlZ = 0x1A;
constexpr int TextLinePauseMs = 2000;
constexpr int UploadLinePauseMs = 4000;

void Send(std::string_view text) {
    SendToTnc(State.ActivePort, text);
}

void SaveCursor() {
    GetCursor(State.SavedCursorX, State.SavedCursorY);
}
void RestoreCursor() {
    SetCursor(State.SavedCursorX, State.SavedCursorY);
}

// Sends a file line by line, each line echoed in the transmit window and followed by the
// pause. Keys typed meanwhile wait for the main loop; received text waits in the ring.
template <std::size_t N>
void SendLines(TextFile& file, int pauseMs) {
    SetCursor(State.TxCursorX, State.TxCursorY);
    Text<N> line;
    while (ReadDosLine(file, line)) {
        Text<N + 1> sent = line;
        sent.push(CarriageReturn);
        Send(sent);
        ConsoleWriteLine(line);
        KeepInWindow('T');
        Delay(pauseMs);
    }
    GetCursor(State.TxCursorX, State.TxCursorY);
}

// The file a transfer command names: words are dropped from its front as long as a blank
// comes before the first "." ("R TEST.TXT" names TEST.TXT, "DOWNLOAD A B.TXT" B.TXT); a command
// without a "." names a file spelled like the whole command.
std::string_view FileNameOf(std::string_view command) {
    for (;;) {
        std::size_t blank = command.find(' ');
        std::size_t dot = command.find('.');
        if (blank == std::string_view::npos || dot == std::string_view::npos || blank > dot)
            return command;
        command.remove_prefix(blank + 1);
    }
}

// The current history line without the blank that begins it and without line feeds.
bool LineReadsEndMark() {
    std::string_view line = State.ReviewBuffer[State.ReviewLine];
    if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    Text<80> text;
    for (char c : line)
        if (c != '\n') text.push(c);
    return text == "/EX" || text == "/ex";
}

void Download(std::string_view command, std::string_view name) {
    TextFile file;
    OpenText(file, name, FileMode::Rewrite);
    WriteThrough(file);
    SetCursor(State.TxCursorX, State.TxCursorY);
    ConsoleWriteLine(command);
    KeepInWindow('T');
    // Received text goes to the receive window, where the reply waits put it too.
    SetCursor(State.RxCursorX, State.RxCursorY);
    AppendToHistory(CarriageReturn);
    AdvanceHistoryLine();
    Text<31> sent = command;
    sent.push(CarriageReturn);
    Send(sent);
    for (;;) {
        // As in the main loop: a cursor left below the window by a line end scrolls it first.
        char c = WaitCharOrKey(DownloadReceive);
        if (!State.CharReady) break;
        WriteText(file, std::string_view(&c, 1));
        if (c == CarriageReturn) AdvanceHistoryLine();
        if (c == CtrlZ || LineReadsEndMark() || TheKeyboard().KeyPressed()) break;
    }
    CloseText(file);
}

void Upload(std::string_view name) {
    TextFile file;
    OpenText(file, name, FileMode::Read);
    SendLines<255>(file, UploadLinePauseMs);
    CloseText(file);
}

}  // namespace

void SendTextFile() {
    SaveCursor();
    OpenWindow(10, 10, 70, 16, State.WindowFore, State.WindowBack, FrameDouble);
    Text<12> answer;
    AskInWindow(17, 12, "   File Name:                         ", answer, 31, 12);
    if (answer.empty()) {
        CloseWindow();
        RestoreCursor();
        return;
    }
    Text<14> name = State.DataDrive;
    name.append(UpperCase(answer));
    if (!FileExists(name)) {
        RefuseMissingFile("File: ", name);
        CloseWindow();
        RestoreCursor();
        return;
    }
    CloseWindow();
    TextFile file;
    OpenText(file, name, FileMode::Read);
    SendLines<80>(file, TextLinePauseMs);
    Send("\x1A");
    Send("\r");
    CloseText(file);
    // The cursor stays behind the echoed lines, where the next typed key belongs.
    SetCursor(State.TxCursorX, State.TxCursorY);
}

void TransferAsciiFile() {
    SaveCursor();
    OpenWindow(20, 10, 70, 20, State.WindowFore, State.WindowBack, FrameDouble);
    Text<30> command;
    AskInWindow(25, 13, State.AsciiDownload ? "Download Command: " : "Upload Command: ", command);
    std::string_view name = FileNameOf(command);
    bool refused = false;
    if (!command.empty() && State.AsciiUpload && !FileExists(name)) {
        RefuseMissingFile("File: ", name, 22, 15, 25, 17);
        refused = true;
    }
    CloseWindow();
    if (command.empty() || refused) {
        RestoreCursor();
    } else if (State.AsciiDownload) {
        Download(command, name);
        SetCursor(State.TxCursorX, State.TxCursorY);
    } else if (State.AsciiUpload) {
        Upload(name);
        SetCursor(State.TxCursorX, State.TxCursorY);
    }
    State.AsciiDownload = false;
    State.AsciiUpload = false;
}
