// src/files/capture.h — disk capture and printer echo
#pragma once

void StartCapture();
void ToggleCapture();
void ToggleAutoCapture();
void StopCapture();
void BeginAutoCapture();
void EndAutoCapture();
void EchoReceived(char c);
