// src/files/capture.cpp — disk capture and printer echo
#include "files/capture.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "core/common.h"
#include "core/screen_layout.h"
#include "core/startup.h"
#include "core/state.h"
#include "host/files.h"
#include "host/host.h"
#include "screen/console.h"
#include "screen/window_kit.h"

namespace {

constexpr const char* CaptureFileName = "CAPTURE.TXT";
constexpr int64_t MaxUnwrittenMicros = 1000000;
// DOS's "device write fault", the error a printer that stops taking bytes gives.
constexpr int PrinterWriteFault = 160;

TextFile captureFile;
int64_t oldestUnwritten = -1;  // when the oldest captured byte not yet on disk arrived

// A marker in the status box, written at the cursor with the cursor put back afterwards.
void WriteMarker(int x, std::string_view text) {
    GetCursor(State.SavedCursorX, State.SavedCursorY);
    SetCursor(x, StatusRow);
    ConsoleWrite(text);
    SetCursor(State.SavedCursorX, State.SavedCursorY);
}

void Capture(std::string_view text) {
    WriteText(captureFile, text);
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
    if (State.CaptureOpen) return;
    State.CaptureOpen = true;
    if (!FileExists(CaptureFileName)) {
        OpenText(captureFile, CaptureFileName, FileMode::Rewrite);
        CloseText(captureFile);
    }
    OpenText(captureFile, CaptureFileName, FileMode::Append);
    WriteThrough(captureFile);
    oldestUnwritten = -1;
    WriteMarker(CaptureField.left, "[CTD]");
}

void StopCapture() {
    if (!State.CaptureOpen) return;
    State.CaptureOpen = false;
    CloseText(captureFile);
    oldestUnwritten = -1;
    WriteMarker(CaptureField.left, "     ");
}

void ToggleCapture() {
    if (State.CaptureOpen)
        StopCapture();
    else
        StartCapture();
}

void TogglePrinterEcho() {
    if (!State.PrinterEcho && !PrinterReady()) {
        Printer* printer = ThePrinter();
        ConsoleNewLine();
        ConsoleWrite("Printer ");
        ConsoleWrite(printer ? printer->Name() : "");
        ConsoleWriteLine(" not available");
        return;
    }
    State.PrinterEcho = !State.PrinterEcho;
    WriteMarker(PrinterField.left, State.PrinterEcho ? "[PRT]" : "     ");
}

void ToggleAutoCapture() {
    if (IsPacketMode()) State.AutoCapture = !State.AutoCapture;
}

void BeginAutoCapture() {
    State.AutoCaptureActive = true;
    StartCapture();
    Capture("\r*** CONNECTED:  ");
    CaptureDateAndTime();
    Capture(" ");
}

// The main loop calls it when a line holding "*** DISCONNECTED" ends an automatic capture, with
// the character that completed the text not yet captured.
void EndAutoCapture() {
    if (!State.CaptureOpen) return;
    Capture("\r*** DISCONNECTED from: ");
    Capture(State.TheirCall);
    Capture(" ");
    CaptureDateAndTime();
    Capture("\r");
    StopCapture();
}

void EchoReceived(char c) {
    if (State.CaptureOpen) {
        Capture(std::string_view(&c, 1));
        KeepCaptureOnDisk();
    }
    if (State.PrinterEcho) PrintReceived(c);
}

void PrintReceived(char c) {
    if (!PrinterReady()) return;
    Printer& printer = *ThePrinter();
    if (!printer.Write(static_cast<uint8_t>(c)))
        FileError(PrinterWriteFault, printer.Name(), errno);
}

void KeepCaptureOnDisk() {
    if (!State.CaptureOpen || oldestUnwritten < 0) return;
    if (TheClock().Micros() - oldestUnwritten < MaxUnwrittenMicros) return;
    FlushText(captureFile);
    oldestUnwritten = -1;
}

void OpenPrinterChannel() {
    Printer* printer = ThePrinter();
    if (!printer) return;
    char reason[200] = "";
    if (printer->Open(reason, sizeof reason)) return;
    char notice[400];
    std::snprintf(notice, sizeof notice, "Printer %s could not be opened: %s", printer->Name(),
                  reason);
    AddStartupNotice(notice);
}
