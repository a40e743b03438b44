// src/files/capture.h — disk capture and printer echo
#pragma once

#include <string_view>

#include "files/file_dialog.h"

void StartCapture();
void ToggleCapture();
void ToggleAutoCapture();
void TogglePrinterEcho();
// Closes the capture; the fault, reported as the capture stopping, when it could not be closed
// whole.
FileFault StopCapture();
void BeginAutoCapture();
// A connect the program makes itself is no automatic capture's link.
void LeaveAutoCapture();
// After each received character, with the line being filled: a line holding
// "*** DISCONNECTED" ends an automatic capture, with the character that completed the text not
// yet captured, naming the other station.
void CheckAutoCaptureEnd(std::string_view line, std::string_view theirCall);
void EndAutoCapture(std::string_view theirCall);
void EchoReceived(char c);

// The printer channel, opened once at start for the whole run. A printer that cannot be opened
// is named, with the reason, in the receive window; printer echo then stays off.
void OpenPrinterChannel();
// One received character to the printer alone (the ASCII download keeps it out of the capture
// file).
void PrintReceived(char c);
// Puts captured text on disk once it has waited a second, so that a crash or a power cut loses
// at most the last second of it. The receive loops call it for every pass.
void KeepCaptureOnDisk();
