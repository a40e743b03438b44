// src/files/capture.cpp — disk capture and printer echo
#include "files/capture.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "base/clock_text.h"
#include "base/screen_layout.h"
#include "base/startup_notices.h"
#include "base/text_windows.h"
#include "files/file_dialog.h"
#include "files/file_state.h"
#include "host/files/text_file.h"
#include "host/host.h"
#include "screen/console.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"
#include "text/kam_texts.h"
#include "tnc/mode.h"

namespace {

constexpr const char* CaptureFileName = "CAPTURE.TXT";
constexpr int64_t MaxUnwrittenMicros = 1000000;

TextFile captureFile;
// -1 means that nothing is waiting.
int64_t oldestUnwritten = -1;  // when the oldest captured byte not yet on disk arrived

// A marker in the status box, written at the cursor with the cursor put back afterwards.
void WriteMarker(int x, std::string_view text) {
    SavedCursor saved;
    SetCursor(x, StatusRow);
    ConsoleWrite(text);
}

// A capture file that takes no more (a full disk, say) ends the capture, not the program: the
// operator is told, and what was captured until then stays in the file.
void CaptureFailed() {
    Files.CaptureOpen = false;
    CloseText(captureFile);
    oldestUnwritten = -1;
    WriteMarker(CaptureField.left, "     ");
    ReportFileFault("Capture stopped", captureFile);
}

void Capture(std::string_view text) {
    if (!Files.CaptureOpen) return;
    if (!WriteText(captureFile, text)) return CaptureFailed();
    if (oldestUnwritten < 0) oldestUnwritten = TheClock().Micros();
}

void CaptureDateAndTime() {
    Capture(DateText());
    Capture(" ");
    Capture(TimeText());
}

bool PrinterReady() {
    Printer* printer = ThePrinter();
    return printer && printer->IsOpen();
}

}  // namespace

void StartCapture() {
    if (Files.CaptureOpen) return;
    // Opened for appending, and made when missing.
    if (!TryOpenText(captureFile, CaptureFileName, FileMode::Append)) {
        ReportFileFault("Capture not started", captureFile);
        return;
    }
    Files.CaptureOpen = true;
    WriteThrough(captureFile);
    oldestUnwritten = -1;
    WriteMarker(CaptureField.left, "[CTD]");
}

FileFault StopCapture() {
    if (!Files.CaptureOpen) return {};
    Files.CaptureOpen = false;
    bool closed = CloseText(captureFile);
    oldestUnwritten = -1;
    WriteMarker(CaptureField.left, "     ");
    if (closed) return {};
    ReportFileFault("Capture stopped", captureFile);
    return {captureFile.Name, captureFile.Error};
}

void ToggleCapture() {
    if (Files.CaptureOpen)
        StopCapture();
    else
        StartCapture();
}

// A printer that was not there at the start (switched off, its command missing) is tried
// again each time the echo is switched on.
void TogglePrinterEcho() {
    Printer* printer = ThePrinter();
    char reason[200] = "";
    if (!Files.PrinterEcho && !PrinterReady() &&
        !(printer && printer->Open(reason, sizeof reason))) {
        // Said in the transmit window, which scrolls for it: from its last row the line end
        // would take the text onto the status box.
        char line[StartupNoticeLength];
        std::snprintf(line, sizeof line, "\r\nPrinter %.1000s not available%s%s\r\n",
                      printer ? printer->Name() : "", *reason ? ": " : "", reason);
        ShowNotice(line);
        return;
    }
    Files.PrinterEcho = !Files.PrinterEcho;
    WriteMarker(PrinterField.left, Files.PrinterEcho ? "[PRT]" : "     ");
}

void ToggleAutoCapture() {
    if (IsPacketMode()) Files.AutoCapture = !Files.AutoCapture;
}

void BeginAutoCapture() {
    Files.AutoCaptureActive = true;
    StartCapture();
    if (!Files.CaptureOpen) return;
    Capture("\r");
    Capture(ConnectedText);
    Capture(":  ");
    CaptureDateAndTime();
    Capture(" ");
}

void LeaveAutoCapture() {
    Files.AutoCaptureActive = false;
}

void CheckAutoCaptureEnd(std::string_view line, std::string_view theirCall) {
    if (!Files.AutoCaptureActive) return;
    if (line.find(DisconnectedText) == std::string_view::npos) return;
    if (Files.CaptureOpen && Files.AutoCapture) EndAutoCapture(theirCall);
    Files.AutoCaptureActive = false;
}

void EndAutoCapture(std::string_view theirCall) {
    if (!Files.CaptureOpen) return;
    Capture("\r");
    Capture(DisconnectedText);
    Capture(" from: ");
    Capture(theirCall);
    Capture(" ");
    CaptureDateAndTime();
    Capture("\r");
    StopCapture();
}

void EchoReceived(char c) {
    if (Files.CaptureOpen) {
        Capture(std::string_view(&c, 1));
        KeepCaptureOnDisk();
    }
    if (Files.PrinterEcho) PrintReceived(c);
}

// A printer that stops taking bytes ends the printer echo; the channel stays open, so that
// Alt-P tries it again once the printer is back.
void PrintReceived(char c) {
    if (!PrinterReady()) return;
    Printer& printer = *ThePrinter();
    if (printer.Write(static_cast<uint8_t>(c))) return;
    int error = errno;
    Files.PrinterEcho = false;
    WriteMarker(PrinterField.left, "     ");
    ReportFileFault("Printer echo stopped", printer.Name(), error);
}

void KeepCaptureOnDisk() {
    if (!Files.CaptureOpen || oldestUnwritten < 0) return;
    if (TheClock().Micros() - oldestUnwritten < MaxUnwrittenMicros) return;
    oldestUnwritten = -1;
    if (!FlushText(captureFile)) CaptureFailed();
}

void OpenPrinterChannel() {
    Printer* printer = ThePrinter();
    if (!printer) return;
    char reason[200] = "";
    if (printer->Open(reason, sizeof reason)) return;
    char notice[StartupNoticeLength + 1];
    std::snprintf(notice, sizeof notice, "Printer %s could not be opened: %s", printer->Name(),
                  reason);
    AddStartupNotice(notice);
}
