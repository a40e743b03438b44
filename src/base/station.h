// src/base/station.h — the station's own settings, as TMARK.SYS keeps them
#pragma once

#include <cstdint>

#include "text/text.h"

// "Nxt SN:" and five digits end on row 1 just before the title: the numbers go no higher.
constexpr int32_t HighestSerialNumber = 99999;

// Read from TMARK.SYS at the start and written back at the end; the serial number counts on
// as messages go out.
struct StationSettings {
    Text<12> MyCall;
    Text<12> MySelcal;
    Text<2> DataDrive;
    int16_t ListenTime = 0;
    Text<30> UnusedLine5;
    Text<80> BeaconText;
    int16_t CqRepeat = 0;
    Text<8> MailReadCommand;
    int32_t SerialNumber = 0;  // the last serial number sent, 0 to HighestSerialNumber
};

extern StationSettings Station;

// The number the next "#" sends: after the highest the count comes round to 1.
inline int32_t NextSerialNumber() {
    return Station.SerialNumber >= HighestSerialNumber ? 1 : Station.SerialNumber + 1;
}
