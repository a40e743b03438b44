// src/core/configuration.cpp — the configuration file TMARK.SYS
#include "core/configuration.h"

#include <cerrno>
#include <cstdio>

#include "core/state.h"

namespace {

constexpr int NoticeCount = 2;
Text<80> notices[NoticeCount];

void Notice(int index, const char* format, int value) {
    char line[96];
    std::snprintf(line, sizeof line, format, value);
    notices[index] = line;
}

std::string_view NumberText(int n, char* chars, std::size_t size) {
    int length = std::snprintf(chars, size, "%d", n);
    return {chars, static_cast<std::size_t>(length)};
}

}  // namespace

int16_t ConfigNumber(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
    if (i == line.size()) return 0;
    int32_t value = 0;
    for (; i < line.size(); ++i) {
        if (line[i] < '0' || line[i] > '9') return 0;
        value = value * 10 + (line[i] - '0');
        if (value > 32768) return 0;
    }
    if (negative) value = -value;
    return value < -32768 || value > 32767 ? 0 : static_cast<int16_t>(value);
}

void ReadConfiguration(TextFile& file) {
    for (auto& notice : notices) notice.clear();
    Text<80> lines[16];
    for (int n = 1; n <= 15; ++n) ReadTextLine(file, lines[n]);

    State.MyCall = lines[1];
    State.MySelcal = lines[2];
    Text<81> drive = lines[3];
    drive.push(':');
    State.DataDrive = drive;
    State.ListenTime = ConfigNumber(lines[4]);
    State.UnusedLine5 = lines[5];
    State.BeaconText = lines[6];

    int port = ConfigNumber(lines[7]);
    if (port != 1 && port != 2) {
        Notice(0, "TMARK.SYS line 7: COM port %d is neither 1 nor 2; using COM1", port);
        port = 1;
    }
    State.ActivePort = State.ConfigPort = static_cast<uint8_t>(port);
    PortSetting& settings = State.PortSettings[port];
    int baudCode = ConfigNumber(lines[8]);
    if (baudCode < 0 || baudCode > 9) {
        Notice(1, "TMARK.SYS line 8: baud code %d is not 0 to 9; using code 4 (1200 baud)",
               baudCode);
        baudCode = 4;
    }
    settings.BaudCode = static_cast<uint8_t>(baudCode);
    settings.StopBits = static_cast<uint8_t>(ConfigNumber(lines[9]));
    settings.DataBits = static_cast<uint8_t>(ConfigNumber(lines[10]));
    settings.ParityCode = static_cast<uint8_t>(ConfigNumber(lines[11]));
    State.CqRepeat = ConfigNumber(lines[12]);
    State.MailReadCommand = lines[13];
    State.CwWpm = ConfigNumber(lines[14]);
    char chars[16];
    State.CwSpeed = NumberText(State.CwWpm, chars, sizeof chars);
    int16_t next = ConfigNumber(lines[15]);
    State.SerialNumber = next > 0 ? static_cast<int16_t>(next - 1) : 0;
}

std::string_view ConfigNotice(int index) {
    return index >= 0 && index < NoticeCount ? notices[index].view() : std::string_view{};
}

// The old file is copied line by line into a new one that then takes its place, so that a
// file of any length keeps all its lines and a failed write never leaves half a file.
void WriteBackConfiguration() {
    TextFile old;
    OpenText(old, ConfigFileName, FileMode::Read);
    HostPath path;
    ResolveDosName(ConfigFileName, path);
    char newName[HostPathMax + 8];
    std::snprintf(newName, sizeof newName, "%s.new", path.Chars);
    TextFile fresh;
    fresh.Name = ConfigFileName;
    fresh.Handle = std::fopen(newName, "wb");
    if (!fresh.Handle) FileError(errno == EACCES ? 5 : 101, ConfigFileName, errno);

    Text<80> line;
    for (int n = 1; n <= 15 || !AtEndOfFile(old); ++n) {
        if (!ReadTextLine(old, line)) line.clear();
        if (n == 15) {
            char chars[16];
            line = NumberText(static_cast<int16_t>(State.SerialNumber + 1), chars, sizeof chars);
        }
        WriteTextLine(fresh, line);
    }
    CloseText(old);
    CloseText(fresh);
    if (std::rename(newName, path.Chars) != 0) FileError(5, ConfigFileName, errno);
}
