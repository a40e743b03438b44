// src/files/capture.cpp — disk capture and printer echo
#include "files/capture.h"

// Filled in as the feature lands; until then the key or check does nothing.
void ToggleCapture() {}
void ToggleAutoCapture() {}
void StopCapture() {}
void EndAutoCapture() {}
void EchoReceived(char) {}
