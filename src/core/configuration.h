// src/core/configuration.h — the configuration file TMARK.SYS
#pragma once

#include <array>
#include <string_view>

#include "base/station.h"
#include "host/files/text_file.h"
#include "serial/serial_state.h"
#include "text/text.h"

constexpr const char* ConfigFileName = "TMARK.SYS";

// TMARK.SYS's lines by their numbers: the file is read and written through these names. Lines
// past the last are TNC initialisation commands.
enum class ConfigLine : int {
    MyCall = 1,
    MySelcal,
    DataDrive,
    ListenTime,
    Unused,
    BeaconText,
    ComPort,
    BaudCode,
    StopBits,
    DataBits,
    ParityCode,
    CqLines,
    MailReadCommand,
    CwSpeed,
    NextSerialNumber,
};
constexpr int ConfigLineCount = static_cast<int>(ConfigLine::NextSerialNumber);
constexpr int Number(ConfigLine line) {
    return static_cast<int>(line);
}

// A number line: a decimal integer, leading blanks allowed; anything else (trailing blanks
// included, or a number past 16 bits) reads as 0.
int16_t ConfigNumber(std::string_view line);

// What lines 1 to 15 hold: the station's settings, the COM port and its settings, the CW speed,
// and a line for each port setting the driver cannot take (in line order), which then has the
// default of an unconfigured port.
struct Configuration {
    StationSettings Station;
    Port ComPort = Port::Com1;
    PortSetting Settings;
    int16_t CwWpm = 0;
    static constexpr int NoticeCount = 5;  // lines 7 to 11
    std::array<Text<80>, NoticeCount> Notices{};
    int Noticed = 0;
};

// Reads lines 1 to 15 from the open file, however large a number in them; the file is left at
// line 16.
Configuration ReadConfiguration(TextFile& file);
// Puts what was read into the program's state: the station's settings, the port (the active
// one) and its settings, the CW speed.
void UseConfiguration(const Configuration& config);

// What stopped a write-back: the DOS error number the program ends with when it leaves without
// the file, and the system's reason. DosError 0: none, the file is written.
struct ConfigFault {
    int DosError = 0;
    int SystemError = 0;
    explicit operator bool() const { return DosError != 0; }
};

// Rewrites the file from its own current content, with line 15 replaced by the next serial
// number; every other byte stays as it was, and a short file is filled out to 15 lines. The
// file the name points to is replaced as a whole (see Replacement): a failure leaves it as it
// was, and says why.
ConfigFault WriteBackConfiguration();
