// src/files/transfer.cpp — text file sending and ASCII transfer
#include "files/transfer.h"

#include <optional>
#include <string_view>

#include "base/dialog_kit.h"
#include "base/history.h"
#include "base/screen_layout.h"
#include "base/station.h"
#include "base/text_windows.h"
#include "base/window_state.h"
#include "files/capture.h"
#include "files/file_dialog.h"
#include "files/file_state.h"
#include "files/reply_wait.h"
#include "host/files/dos_names.h"
#include "host/files/text_file.h"
#include "host/host.h"
#include "host/idle.h"
#include "screen/console.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"
#include "serial/command_channel.h"
#include "serial/receive_step.h"
#include "text/control_chars.h"
#include "text/text_pieces.h"

namespace {

constexpr int TextLinePauseMs = 2000;
constexpr int UploadLinePauseMs = 4000;
// The transfer window's command, and the refusal of the file it names below it.
constexpr Window TransferCommandField = RowField(13, 25, Inside(TransferDialog).right);
constexpr Window TransferRefusalField = RowField(15, 22, Inside(TransferDialog).right);
constexpr Window TransferContinueField = RowField(17, 25, Inside(TransferDialog).right);

// The ASCII download keeps the history and the printer echo; the downloaded file is the
// download's own, and the capture file is left out.
void PrintWhenEchoed(char c) {
    if (Files.PrinterEcho) PrintReceived(c);
}
constexpr ReceiveRule DownloadReceive{
    .KeepFirst = true, .History = true, .Record = PrintWhenEchoed};

// Sends a file line by line, each line echoed in the transmit window and followed by the
// pause. A line longer than the window's row goes on over its next rows, scrolling the window
// and never the status box below it. Keys typed meanwhile wait for the main loop; received text
// waits in the ring.
template <std::size_t N>
void SendLines(TextFile& file, int pauseMs) {
    SetCursor(Windows.TxCursorX, Windows.TxCursorY);
    Text<N> line;
    while (ReadDosLine(file, line)) {
        Text<N + 1> sent = line;
        sent.push(CarriageReturn);
        SendToActivePort(sent);
        WriteLineInWindow(line);
        Delay(pauseMs);
    }
    GetCursor(Windows.TxCursorX, Windows.TxCursorY);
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
    std::string_view line = RxHistory.ReviewBuffer[RxHistory.ReviewLine];
    if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    Text<80> text;
    for (char c : line)
        if (c != '\n') text.push(c);
    return text == "/EX" || text == "/ex";
}

// The file, opened in the dialog, gets what is received until the end mark, a key, or a file
// error, which ends the download (what was received up to then stays in the file).
void Download(std::string_view command, TextFile& file) {
    WriteThrough(file);
    SetCursor(Windows.TxCursorX, Windows.TxCursorY);
    WriteLineInWindow(command);
    // Received text goes to the receive window, where the reply waits put it too.
    SetCursor(Windows.RxCursorX, Windows.RxCursorY);
    AppendToHistory(CarriageReturn);
    AdvanceHistoryLine();
    Text<31> sent = command;
    sent.push(CarriageReturn);
    SendToActivePort(sent);
    for (;;) {
        // As in the main loop: a cursor left below the window by a line end scrolls it first.
        std::optional<char> c = WaitCharOrKey(DownloadReceive);
        if (!c) break;
        if (!WriteText(file, std::string_view(&*c, 1))) break;
        if (*c == CarriageReturn) AdvanceHistoryLine();
        if (*c == CtrlZ || LineReadsEndMark() || TheKeyboard().KeyPressed()) break;
    }
    if (!CloseText(file)) ReportFileFault("Download stopped", file);
}

// Opens the file a command names while its dialog is still open: one that is missing or
// cannot be opened is refused there, and nothing is sent.
bool OpenTransferFile(TextFile& file, std::string_view name, AsciiTransfer direction) {
    if (direction == AsciiTransfer::Upload && !FileExists(name)) {
        RefuseMissingFile("File: ", name, TransferRefusalField, TransferContinueField);
        return false;
    }
    bool download = direction == AsciiTransfer::Download;
    if (TryOpenText(file, name, download ? FileMode::Rewrite : FileMode::Read)) return true;
    RefuseFaultyFile("File: ", file, TransferRefusalField, TransferContinueField);
    return false;
}

// The name window and the file it names, opened; false, with nothing opened, when the operator
// typed no name or the file is refused. The cursor comes back where it was.
bool AskFileToSend(TextFile& file) {
    SavedCursor saved;
    Text<12> answer;
    if (!AskName("   File Name:                         ", NameAnswerField, answer)) return false;
    Text<14> name = Station.DataDrive;
    name.append(UpperCase(answer));
    bool opened = OpenNamedFile("File: ", name, file);
    CloseWindow();
    return opened;
}

// The transfer window: the command, and the file it names opened while the window is still
// open; false, with nothing opened, when there is no command or the file is refused. The
// cursor comes back where it was.
bool AskTransferFile(AsciiTransfer direction, Text<30>& command, TextFile& file) {
    SavedCursor saved;
    OpenWindow(TransferDialog, Windows.WindowFore, Windows.WindowBack, FrameDouble);
    Ask(TransferCommandField,
        direction == AsciiTransfer::Download ? "Download Command: " : "Upload Command: ", command);
    bool opened = !command.empty() && OpenTransferFile(file, FileNameOf(command), direction);
    CloseWindow();
    return opened;
}

}  // namespace

void SendTextFile() {
    TextFile file;
    if (!AskFileToSend(file)) return;
    SendLines<80>(file, TextLinePauseMs);
    // A text cut short by a read error gets no end mark: the station does not take half of
    // it for the whole.
    if (CloseText(file)) {
        SendToActivePort("\x1A");
        SendToActivePort("\r");
    } else {
        ReportFileFault("Sending stopped", file);
    }
    // The cursor stays behind the echoed lines, where the next typed key belongs.
    SetCursor(Windows.TxCursorX, Windows.TxCursorY);
}

void TransferAsciiFile(AsciiTransfer direction) {
    Text<30> command;
    TextFile file;
    if (AskTransferFile(direction, command, file)) {
        if (direction == AsciiTransfer::Download) {
            Download(command, file);
        } else {
            SendLines<255>(file, UploadLinePauseMs);
            if (!CloseText(file)) ReportFileFault("Upload stopped", file);
        }
        SetCursor(Windows.TxCursorX, Windows.TxCursorY);
    }
}
