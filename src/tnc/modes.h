// src/tnc/modes.h — switching the TNC between its operating modes
#pragma once

void ModeAction(int code);
void ReenterMode();
