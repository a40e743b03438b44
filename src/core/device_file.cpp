// src/core/device_file.cpp — TMARK.DEV: the device behind each COM port, kept beside TMARK.SYS
#include "core/device_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "base/startup_notices.h"
#include "host/files/dos_names.h"
#include "host/files/replacement.h"
#include "host/files/text_file.h"
#include "text/control_chars.h"
#include "text/text_pieces.h"

namespace {

constexpr int LineMax = 1100;  // "COM1=" and a device name, with room to see a longer one

struct Line {
    char Chars[LineMax];
    int Length = 0;
    std::string_view View() const { return {Chars, static_cast<std::size_t>(Length)}; }
};

// What a line keeps: the device of a port, the station log's band ("BAND=20m"), the radio's
// rigctld ("RIG=127.0.0.1:4532") or the rig mode of each TNC mode ("RIGMODES=RTTY:RTTY").
struct LineKey {
    std::optional<Port> port;        // none: the line of the name
    std::string_view name = "BAND";  // BAND, RIG or RIGMODES
    bool operator==(const LineKey&) const = default;
};
constexpr LineKey BandKey{}, RigKey{std::nullopt, "RIG"}, RigModesKey{std::nullopt, "RIGMODES"};

bool Named(std::string_view line, std::string_view name) {
    if (line.size() < name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (UpperCase(line.substr(i, 1))[0] != name[i]) return false;
    return true;
}

// The key of a line (COM1=, COM2=, BAND=, RIG= or RIGMODES=, in either case, blanks around
// allowed), and what stands behind the '='; none for any other line.
std::optional<LineKey> KeyOfLine(std::string_view line, std::string_view& value) {
    line = TrimBlanks(line);
    LineKey key;
    std::string_view rest;
    if (Named(line, "BAND")) {
        key = BandKey;
        rest = line.substr(4);
    } else if (Named(line, RigModesKey.name)) {
        key = RigModesKey;
        rest = line.substr(RigModesKey.name.size());
    } else if (Named(line, RigKey.name)) {
        key = RigKey;
        rest = line.substr(RigKey.name.size());
    } else if (Named(line, "COM") && line.size() >= 4) {
        key.port = PortNumbered(line[3] - '0');
        if (!key.port) return std::nullopt;
        rest = line.substr(4);
    } else {
        return std::nullopt;
    }
    rest = TrimBlanks(rest);
    if (rest.empty() || rest[0] != '=') return std::nullopt;
    value = TrimBlanks(rest.substr(1));
    return key;
}

void WriteKeptLine(TextFile& file, LineKey key, std::string_view value, std::string_view end) {
    char head[16];
    if (key.port)
        std::snprintf(head, sizeof head, "COM%d=", Number(*key.port));
    else
        std::snprintf(head, sizeof head, "%.*s=", static_cast<int>(key.name.size()),
                      key.name.data());
    WriteText(file, head);
    WriteText(file, value);
    WriteText(file, end);
}

// One line of the old file, read byte for byte: its start (enough to see whose line it is),
// then, unless it is left out, the whole of it copied as it stands, however long, with its own
// line end (LF, CR LF or a lone CR). A Ctrl-Z and what follows it are no line: they are copied
// at the end as they stand. False at the end of the file.
struct OldLine {
    Line Start;
    Text<2> End;
};

bool ReadLineStart(TextFile& old, OldLine& line) {
    line.Start.Length = 0;
    line.End.clear();
    for (;;) {
        int c = ReadByte(old);
        if (c < 0) return line.Start.Length > 0;
        if (c == CtrlZ) {
            UnreadByte(old, c);
            return line.Start.Length > 0;
        }
        if (c == '\n' || c == '\r') {
            UnreadByte(old, c);
            return true;
        }
        line.Start.Chars[line.Start.Length++] = static_cast<char>(c);
        if (line.Start.Length == LineMax) return true;
    }
}

// The rest of the line after its start, copied to fresh or, when fresh is null, skipped; the
// line end is kept in the line. False when the line was longer than its start.
bool FinishLine(TextFile& old, TextFile* fresh, OldLine& line) {
    for (bool whole = true;; whole = false) {
        int c = ReadByte(old);
        if (c < 0) return whole;
        if (c == CtrlZ) {
            UnreadByte(old, c);
            return whole;
        }
        if (c == '\n') {
            line.End = "\n";
            return whole;
        }
        if (c == '\r') {
            int next = ReadByte(old);
            line.End = next == '\n' ? "\r\n" : "\r";
            if (next >= 0 && next != '\n') UnreadByte(old, next);
            return whole;
        }
        if (fresh) {
            char byte = static_cast<char>(c);
            WriteText(*fresh, std::string_view(&byte, 1));
        }
    }
}

// Whatever stands after a Ctrl-Z, as it stands.
void CopyRest(TextFile& old, TextFile& fresh) {
    for (int c = ReadByte(old); c >= 0; c = ReadByte(old)) {
        char byte = static_cast<char>(c);
        WriteText(fresh, std::string_view(&byte, 1));
    }
}

}  // namespace

namespace {

// A rig's line, as a port's: one cut short or at a NUL byte would say something else, and says
// nothing.
void KeepRigLine(std::string_view value, bool whole, const char* what, Text<256>& kept, bool tell) {
    if (whole && value.size() <= kept.capacity() && value.find('\0') == std::string_view::npos) {
        kept = value;
        return;
    }
    char notice[120];
    std::snprintf(notice, sizeof notice, "%s: %s is too long or holds a NUL byte; it is not used",
                  DeviceFileName, what);
    if (tell) AddStartupNotice(notice);
}

// What the file keeps; with tell, a file that cannot be read and a device that names none are
// said in start-up notices.
KeptDevices ReadKept(bool tell) {
    KeptDevices kept;
    if (!FileExists(DeviceFileName)) return kept;
    TextFile file;
    char notice[120];
    if (!TryOpenText(file, DeviceFileName, FileMode::Read)) {
        std::snprintf(notice, sizeof notice, "%s could not be read: %s", DeviceFileName,
                      errno == NotARegularFile ? "not a regular file" : std::strerror(errno));
        if (tell) AddStartupNotice(notice);
        return kept;
    }
    PerPort<bool> seen{false, false};
    bool bandSeen = false, rigSeen = false, modesSeen = false;
    OldLine line;
    std::string_view device;
    while (ReadLineStart(file, line)) {
        bool whole = FinishLine(file, nullptr, line);
        std::optional<LineKey> key = KeyOfLine(line.Start.View(), device);
        if (key == BandKey && !bandSeen && whole) kept.Band = device;
        if (key == BandKey) bandSeen = true;
        if (key == RigKey && !rigSeen)
            KeepRigLine(device, whole, "the rig's address", kept.Rig, tell);
        if (key == RigKey) rigSeen = true;
        if (key == RigModesKey && !modesSeen)
            KeepRigLine(device, whole, "the rig's modes", kept.RigModes, tell);
        if (key == RigModesKey) modesSeen = true;
        std::optional<Port> port = key ? key->port : std::nullopt;
        if (!port || seen[*port]) continue;  // the first line for a port counts
        seen[*port] = true;
        // A name cut short or cut at a NUL byte would be another device's: it names none.
        bool nul = device.find('\0') != std::string_view::npos;
        if (!whole || device.size() > DeviceName::capacity() || nul) {
            std::snprintf(notice, sizeof notice, "%s: the device of COM%d %s; it is not used",
                          DeviceFileName, Number(*port), nul ? "holds a NUL byte" : "is too long");
            if (tell) AddStartupNotice(notice);
            continue;
        }
        kept.Devices[*port] = device;
    }
    CloseText(file);
    return kept;
}

}  // namespace

KeptDevices ReadKeptDevices() {
    return ReadKept(true);
}

Text<8> ReadKeptBand() {
    return ReadKept(false).Band;
}

namespace {

// The line of the key replaced whole, as TMARK.SYS is; an empty value takes it out.
bool KeepLine(LineKey port, std::string_view device, int& error) {
    error = 0;
    TextFile old;
    bool hadFile = FileExists(DeviceFileName);
    if (!hadFile && device.empty()) return true;  // nothing to keep, and nothing kept before
    if (hadFile && !TryOpenText(old, DeviceFileName, FileMode::Read)) {
        error = old.Error;
        return false;
    }
    TextFile fresh;
    if (!TryOpenReplacement(fresh, DeviceFileName)) {
        error = fresh.Error;
        if (hadFile) CloseText(old);
        return false;
    }
    if (old.ByteOrderMark) WriteText(fresh, "\xEF\xBB\xBF");
    bool written = device.empty();
    bool ended = true;  // the last line copied has its line end
    OldLine line;
    std::string_view ignored;
    while (hadFile && ReadLineStart(old, line)) {
        bool ours = KeyOfLine(line.Start.View(), ignored) == port;
        if (!ours) WriteText(fresh, line.Start.View());
        FinishLine(old, ours ? nullptr : &fresh, line);
        std::string_view end = line.End.empty() ? std::string_view("\n") : line.End.view();
        if (!ours) {
            WriteText(fresh, line.End.view());
            ended = !line.End.empty();
        } else if (!written) {
            WriteKeptLine(fresh, port, device, end);
            written = true;
        }
    }
    if (!written) {
        if (!ended) WriteText(fresh, "\n");
        WriteKeptLine(fresh, port, device, "\n");
    }
    if (hadFile) CopyRest(old, fresh);
    bool readFailed = hadFile && Failed(old);
    if (hadFile) CloseText(old);
    if (readFailed) {
        error = old.Error;
        AbandonReplacement(fresh);
        return false;
    }
    if (!TryCommitReplacement(fresh)) {
        error = fresh.Error;
        return false;
    }
    return true;
}

}  // namespace

bool KeepDevice(Port port, std::string_view device, int& error) {
    return KeepLine({port}, device, error);
}

bool KeepBand(std::string_view band, int& error) {
    return KeepLine(BandKey, band, error);
}

bool KeepRig(std::string_view address, int& error) {
    return KeepLine(RigKey, address, error);
}
