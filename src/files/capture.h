// src/files/capture.h — disk capture and printer echo
#pragma once

void ToggleCapture();
void ToggleAutoCapture();
void StopCapture();
void EndAutoCapture();
void EchoReceived(char c);
