// src/tnc/packet_options.h — packet station options
#pragma once

void ToggleBeacon();
void ToggleTimeStamp();
void ShowHeardList();
void SetMonitorFilter(char choice);
