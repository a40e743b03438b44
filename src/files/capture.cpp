// src/files/capture.cpp — disk capture and printer echo
#include "files/capture.h"

// Filled in as the feature lands; until then the key or check does nothing.
void StartCapture() {}
void ToggleCapture() {}
void ToggleAutoCapture() {}
void StopCapture() {}
void BeginAutoCapture() {}
void EndAutoCapture() {}
void EchoReceived(char) {}
