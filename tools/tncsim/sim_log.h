// tools/tncsim/sim_log.h — the simulator's byte log: writing records and reading them back.
//
// The log holds every byte the simulated KAM received from the terminal and every byte it sent,
// one record per line, in the order they happened:
//
//     <seconds> <direction> <item> [<item> ...]
//
//   seconds    time since the simulator started, with exactly three decimals ("12.345")
//   direction  "<" bytes received from the terminal, ">" bytes sent to the terminal
//   item       either a quoted run of printable ASCII ("cmd:"), in which a quote is written \"
//              and a backslash \\, or one byte outside 20h-7Eh as two upper-case hex digits (0D)
//
// Items are separated by one blank. Example: the answer to a command line
//
//     0.250 < "MONITOR OFF" 0D
//     0.250 > 0D 0A "cmd:"
//
// A record is one read from, or one write to, the terminal: its bytes arrived or left together.
// The bytes are those of the device's own serial port: what it received, garbled when the
// terminal's side of the line is set to another speed or frame, and what it sent, before the
// line garbled it.
//
// Notes about the line and the device are lines of their own, with "#" for the direction:
//
//     0.012 # line 9600 8N1, the KAM at 1200 8N1: garbled
//
// ReadLog skips them.
// The header depends on the standard library only, and is complete in itself (every function is
// inline), so that tests of other programs can read a log without linking the simulator.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tncsim {

enum class LogDirection : char { FromTerminal = '<', ToTerminal = '>' };

struct LogRecord {
    int64_t milliseconds = 0;  // since the simulator started
    LogDirection direction = LogDirection::FromTerminal;
    std::string bytes;
};

// One log line, without its line end.
inline std::string FormatLogLine(int64_t milliseconds, LogDirection direction,
                                 std::string_view bytes) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%lld.%03lld %c",
                  static_cast<long long>(milliseconds / 1000),
                  static_cast<long long>(milliseconds % 1000), static_cast<char>(direction));
    std::string line = stamp;
    bool inQuote = false;
    for (unsigned char c : bytes) {
        bool printable = c >= 0x20 && c <= 0x7E;
        if (printable) {
            if (!inQuote) line += " \"";
            inQuote = true;
            if (c == '"' || c == '\\') line += '\\';
            line += static_cast<char>(c);
        } else {
            if (inQuote) line += '"';
            inQuote = false;
            static const char kHex[] = "0123456789ABCDEF";
            line += ' ';
            line += kHex[c >> 4];
            line += kHex[c & 15];
        }
    }
    if (inQuote) line += '"';
    return line;
}

// A note line, without its line end.
inline std::string FormatLogNote(int64_t milliseconds, std::string_view text) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%lld.%03lld # ",
                  static_cast<long long>(milliseconds / 1000),
                  static_cast<long long>(milliseconds % 1000));
    return stamp + std::string(text);
}

namespace log_detail {
inline int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace log_detail

// Parses one log line; nothing when the line is not a well-formed record.
inline std::optional<LogRecord> ParseLogLine(std::string_view line) {
    LogRecord record;
    size_t i = 0;
    int64_t seconds = 0;
    size_t digits = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
        seconds = seconds * 10 + (line[i++] - '0');
        ++digits;
    }
    if (digits == 0 || i + 4 > line.size() || line[i] != '.') return std::nullopt;
    int64_t fraction = 0;
    for (size_t k = 1; k <= 3; ++k) {
        char c = line[i + k];
        if (c < '0' || c > '9') return std::nullopt;
        fraction = fraction * 10 + (c - '0');
    }
    i += 4;
    record.milliseconds = seconds * 1000 + fraction;
    if (i + 2 > line.size() || line[i] != ' ') return std::nullopt;
    char direction = line[i + 1];
    if (direction != '<' && direction != '>') return std::nullopt;
    record.direction = static_cast<LogDirection>(direction);
    i += 2;
    while (i < line.size()) {
        if (line[i] != ' ' || i + 1 >= line.size()) return std::nullopt;
        ++i;
        if (line[i] == '"') {
            ++i;
            for (;;) {
                if (i >= line.size()) return std::nullopt;
                char c = line[i++];
                if (c == '"') break;
                if (c == '\\') {
                    if (i >= line.size()) return std::nullopt;
                    c = line[i++];
                }
                record.bytes += c;
            }
        } else {
            if (i + 2 > line.size()) return std::nullopt;
            int high = log_detail::HexValue(line[i]);
            int low = log_detail::HexValue(line[i + 1]);
            if (high < 0 || low < 0) return std::nullopt;
            record.bytes += static_cast<char>(high * 16 + low);
            i += 2;
        }
    }
    return record;
}

// Reads a whole log file; lines that are not records (a line still being written) are skipped.
inline std::vector<LogRecord> ReadLog(const std::string& path) {
    std::vector<LogRecord> records;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (auto record = ParseLogLine(line)) records.push_back(std::move(*record));
    }
    return records;
}

// All bytes of one direction, in order: what the terminal sent, or what it was sent.
inline std::string LogBytes(const std::vector<LogRecord>& records, LogDirection direction) {
    std::string bytes;
    for (const LogRecord& record : records) {
        if (record.direction == direction) bytes += record.bytes;
    }
    return bytes;
}

}  // namespace tncsim
