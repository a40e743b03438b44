// src/core/configuration.cpp — the configuration file TMARK.SYS
#include "core/configuration.h"

#include <algorithm>
#include <cstdio>

#include "base/station.h"
#include "host/files/file_error.h"
#include "host/files/replacement.h"
#include "host/port.h"
#include "serial/serial_state.h"
#include "text/control_chars.h"
#include "tnc/speed.h"

namespace {

std::string_view NumberText(int n, char* chars, std::size_t size) {
    int length = std::snprintf(chars, size, "%d", n);
    return {chars, static_cast<std::size_t>(length)};
}

// A number line as written, whatever its size: its digits after the leading blanks and sign.
struct NumberLine {
    bool IsNumber = false;
    bool Negative = false;
    std::string_view Digits;
    int32_t Value = 0;  // held up to the highest serial number; anything past it stands as one more
};

NumberLine ParseNumber(std::string_view line) {
    NumberLine n;
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) n.Negative = line[i++] == '-';
    n.Digits = line.substr(i);
    if (n.Digits.empty()) return n;
    for (char c : n.Digits) {
        if (c < '0' || c > '9') return n;
        if (n.Value <= HighestSerialNumber) n.Value = n.Value * 10 + (c - '0');
        if (n.Value > HighestSerialNumber) n.Value = HighestSerialNumber + 1;
    }
    n.IsNumber = true;
    return n;
}

// A port setting from its line: the number when it lies in low..high; otherwise a notice that
// quotes the number as written, however large, and the fallback is used.
int PortValue(Configuration& config, const Text<80>& text, ConfigLine line, const char* what,
              int low, int high, int fallback, const char* rule) {
    NumberLine n = ParseNumber(text.view());
    int32_t value = !n.IsNumber ? 0 : n.Negative ? -n.Value : n.Value;
    if (value >= low && value <= high) return value;
    constexpr std::size_t ShownDigits = 12;  // the notice stays on one row of the window
    char shown[24] = "0";
    if (n.IsNumber)
        std::snprintf(shown, sizeof shown, "%s%.*s%s", n.Negative ? "-" : "",
                      static_cast<int>(std::min(n.Digits.size(), ShownDigits)), n.Digits.data(),
                      n.Digits.size() > ShownDigits ? "..." : "");
    char notice[160];
    std::snprintf(notice, sizeof notice, "%s line %d: %s %s %s", ConfigFileName, Number(line), what,
                  shown, rule);
    if (config.Noticed < Configuration::NoticeCount) config.Notices[config.Noticed++] = notice;
    return fallback;
}

}  // namespace

int16_t ConfigNumber(std::string_view line) {
    NumberLine n = ParseNumber(line);
    if (!n.IsNumber || n.Value > 32768) return 0;
    int32_t value = n.Negative ? -n.Value : n.Value;
    return value < -32768 || value > 32767 ? 0 : static_cast<int16_t>(value);
}

Configuration ReadConfiguration(TextFile& file) {
    std::array<Text<80>, ConfigLineCount + 1> lines;  // by number, from 1
    for (int n = 1; n <= ConfigLineCount; ++n) ReadTextLine(file, lines[n]);
    auto line = [&](ConfigLine l) -> const Text<80>& { return lines[Number(l)]; };

    Configuration config;
    StationSettings& station = config.Station;
    station.MyCall = line(ConfigLine::MyCall);
    station.MySelcal = line(ConfigLine::MySelcal);
    Text<81> drive = line(ConfigLine::DataDrive);
    drive.push(':');
    station.DataDrive = drive;
    station.ListenTime = ConfigNumber(line(ConfigLine::ListenTime));
    station.UnusedLine5 = line(ConfigLine::Unused);
    station.BeaconText = line(ConfigLine::BeaconText);

    // Settings the port driver cannot take get the defaults of an unconfigured port.
    int number = PortValue(config, line(ConfigLine::ComPort), ConfigLine::ComPort, "COM port", 1, 2,
                           1, "is neither 1 nor 2; using COM1");
    config.ComPort = PortNumbered(number).value_or(Port::Com1);
    PortSetting& settings = config.Settings;
    const PortSetting defaults;
    settings.BaudCode = static_cast<uint8_t>(
        PortValue(config, line(ConfigLine::BaudCode), ConfigLine::BaudCode, "baud code", 0, 9,
                  defaults.BaudCode, "is not 0 to 9; using 4 (1200 baud)"));
    settings.StopBits = static_cast<uint8_t>(
        PortValue(config, line(ConfigLine::StopBits), ConfigLine::StopBits, "stop bits", 1, 2,
                  defaults.StopBits, "is neither 1 nor 2; using 1"));
    settings.DataBits = static_cast<uint8_t>(
        PortValue(config, line(ConfigLine::DataBits), ConfigLine::DataBits, "data bits", 5, 8,
                  defaults.DataBits, "is not 5 to 8; using 8"));
    settings.ParityCode = static_cast<uint8_t>(
        PortValue(config, line(ConfigLine::ParityCode), ConfigLine::ParityCode, "parity code", 0, 3,
                  defaults.ParityCode, "is not 0 to 3; using 0 (none)"));
    station.CqRepeat = ConfigNumber(line(ConfigLine::CqLines));
    station.MailReadCommand = line(ConfigLine::MailReadCommand);
    config.CwWpm = ConfigNumber(line(ConfigLine::CwSpeed));
    NumberLine next = ParseNumber(line(ConfigLine::NextSerialNumber).view());
    station.SerialNumber =
        next.IsNumber && !next.Negative && next.Value >= 1 && next.Value <= HighestSerialNumber
            ? next.Value - 1
            : 0;
    return config;
}

void UseConfiguration(const Configuration& config) {
    Station = config.Station;
    TakeConfiguredPort(config.ComPort, config.Settings);
    SetCwSpeed(config.CwWpm);
}

namespace {

constexpr int SerialLine = Number(ConfigLine::NextSerialNumber);

// How a line of the file ends; None where the text ends (at the end of the file or at a
// Ctrl-Z) without a line end.
enum class LineEnd { None, Cr, Lf, CrLf };

std::string_view LineEndText(LineEnd end) {
    switch (end) {
        case LineEnd::Cr:
            return "\r";
        case LineEnd::Lf:
            return "\n";
        default:
            return "\r\n";
    }
}

struct CopiedLine {
    bool HadText = false;
    LineEnd End = LineEnd::None;
};

// Copies one line of the old file, byte for byte and however long, with its line end as it
// stands (CR LF, LF or a lone CR, the ends the reader takes); the line's text is left out
// when it is the one replaced. A Ctrl-Z is left unread: it and what follows it are copied as
// they stand at the end.
CopiedLine CopyLine(TextFile& old, TextFile& fresh, bool keepText) {
    CopiedLine line;
    for (;;) {
        int c = ReadByte(old);
        if (c < 0) return line;
        if (c == CtrlZ) {
            UnreadByte(old, c);
            return line;
        }
        if (c == '\n' || c == '\r') {
            line.End = LineEnd::Lf;
            if (c == '\r') {
                int next = ReadByte(old);
                line.End = next == '\n' ? LineEnd::CrLf : LineEnd::Cr;
                if (next >= 0 && next != '\n') UnreadByte(old, next);
            }
            WriteText(fresh, LineEndText(line.End));
            return line;
        }
        line.HadText = true;
        char byte = static_cast<char>(c);
        if (keepText) WriteText(fresh, std::string_view(&byte, 1));
    }
}

}  // namespace

// The file is the operator's: the write-back changes line 15 and nothing else, byte for byte
// (a byte-order mark, lines of any length, their line ends, and whatever stands after a
// Ctrl-Z stay as they are). A short file is filled out to 15 lines with empty lines, in front
// of a Ctrl-Z, with the line end the file uses.
ConfigFault WriteBackConfiguration() {
    TextFile old;
    if (!TryOpenText(old, ConfigFileName, FileMode::Read))
        return {DosError(old.Error, false), old.Error};
    TextFile fresh;
    if (!TryOpenReplacement(fresh, ConfigFileName)) {
        CloseText(old);
        return {DosError(fresh.Error, true), fresh.Error};
    }
    if (old.ByteOrderMark) WriteText(fresh, "\xEF\xBB\xBF");

    LineEnd style = LineEnd::None;
    int n = 1;
    for (; n < SerialLine; ++n) {
        CopiedLine line = CopyLine(old, fresh, true);
        if (style == LineEnd::None) style = line.End;
        if (line.End == LineEnd::None) {
            // The text ends in line n: a line with text gets its end, an empty one is missing.
            if (line.HadText) {
                WriteText(fresh, LineEndText(style));
                ++n;
            }
            break;
        }
    }
    for (; n < SerialLine; ++n) WriteText(fresh, LineEndText(style));
    char chars[16];
    WriteText(fresh, NumberText(NextSerialNumber(), chars, sizeof chars));
    CopiedLine serial = CopyLine(old, fresh, false);
    if (!serial.HadText && serial.End == LineEnd::None) WriteText(fresh, LineEndText(style));
    for (int c; (c = ReadByte(old)) >= 0;) {
        char byte = static_cast<char>(c);
        WriteText(fresh, std::string_view(&byte, 1));
    }
    bool read = CloseText(old);
    if (!read) {
        AbandonReplacement(fresh);
        return {DosError(old.Error, false), old.Error};
    }
    if (!TryCommitReplacement(fresh)) return {DosError(fresh.Error, true), fresh.Error};
    return {};
}
