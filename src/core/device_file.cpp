// src/core/device_file.cpp — TMARK.DEV: the device behind each COM port, kept beside TMARK.SYS
#include "core/device_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/common.h"
#include "core/startup.h"
#include "host/files.h"

namespace {

constexpr int LineMax = 1100;  // "COM1=" and a device name, with room to see a longer one

struct Line {
    char Chars[LineMax];
    int Length = 0;
    std::string_view View() const { return {Chars, static_cast<std::size_t>(Length)}; }
};

// The port a line is for (COM1= or COM2=, in either case, blanks around allowed), and its
// device; 0 for any other line.
int PortOfLine(std::string_view line, std::string_view& device) {
    line = TrimBlanks(line);
    if (line.size() < 4) return 0;
    bool com = (line[0] == 'C' || line[0] == 'c') && (line[1] == 'O' || line[1] == 'o') &&
               (line[2] == 'M' || line[2] == 'm');
    if (!com || (line[3] != '1' && line[3] != '2')) return 0;
    std::string_view rest = TrimBlanks(line.substr(4));
    if (rest.empty() || rest[0] != '=') return 0;
    device = TrimBlanks(rest.substr(1));
    return line[3] - '0';
}

bool ReadLine(TextFile& file, Line& line) {
    return ReadTextLine(file, line.Chars, LineMax, line.Length);
}

void WriteDeviceLine(TextFile& file, int port, std::string_view device) {
    char head[8];
    std::snprintf(head, sizeof head, "COM%d=", port);
    WriteText(file, head);
    WriteText(file, device);
    WriteText(file, "\n");
}

}  // namespace

KeptDevices ReadKeptDevices() {
    KeptDevices kept;
    if (!FileExists(DeviceFileName)) return kept;
    TextFile file;
    if (!TryOpenText(file, DeviceFileName, FileMode::Read)) {
        char notice[120];
        std::snprintf(notice, sizeof notice, "%s could not be read: %s", DeviceFileName,
                      errno == NotARegularFile ? "not a regular file" : std::strerror(errno));
        AddStartupNotice(notice);
        return kept;
    }
    bool seen[3] = {};
    Line line;
    std::string_view device;
    while (ReadLine(file, line)) {
        int port = PortOfLine(line.View(), device);
        if (port == 0 || seen[port]) continue;  // the first line for a port counts
        kept.Port[port] = device;
        seen[port] = true;
    }
    CloseText(file);
    return kept;
}

void KeepDevice(int port, std::string_view device) {
    TextFile old;
    bool hadFile = FileExists(DeviceFileName);
    if (!hadFile && device.empty()) return;  // nothing to keep, and nothing kept before
    if (hadFile) OpenText(old, DeviceFileName, FileMode::Read);
    TextFile fresh;
    OpenReplacement(fresh, DeviceFileName);
    bool written = device.empty();
    Line line;
    std::string_view ignored;
    while (hadFile && ReadLine(old, line)) {
        if (PortOfLine(line.View(), ignored) != port) {
            WriteText(fresh, line.View());
            WriteText(fresh, "\n");
        } else if (!written) {
            WriteDeviceLine(fresh, port, device);
            written = true;
        }
    }
    if (!written) WriteDeviceLine(fresh, port, device);
    if (hadFile) CloseText(old);
    CommitReplacement(fresh);
}
