// src/tnc/packet_options.h — packet station options
#pragma once

void ToggleBeacon();
void ToggleTimeStamp();
void ShowHeardList();
// choice '1' everything, '2' CQs and beacons only, '3' traffic, '4' the own station only.
void SetMonitorFilter(char choice);
