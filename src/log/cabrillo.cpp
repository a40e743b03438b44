// src/log/cabrillo.cpp — the log as Cabrillo 3.0, the file contest sponsors take
#include "log/cabrillo.h"

#include "log/bands.h"
#include "log/log_modes.h"

namespace {

// Cabrillo's VHF bands go by their designator in MHz where the kilohertz would not fit.
constexpr int FrequencyWidth = 5;

std::string Frequency(const Qso& qso) {
    Hertz hertz = qso.Freq.value_or(0);
    if (!qso.Freq) {
        const BandEdges* band = BandNamed(qso.Band);
        hertz = band ? band->Lower : 0;
    }
    std::string khz = std::to_string(hertz / 1000);
    if (khz.size() > FrequencyWidth) khz = std::to_string(hertz / 1'000'000);
    return khz;
}

// Each value stays on its own line: a line end or other control character in it (an exchange
// another program logged, a contest name) is written as a blank.
void AppendOnOneLine(std::string& line, std::string_view text) {
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        line += byte < 0x20 || byte == 0x7F ? ' ' : c;
    }
}

// The text at the line's next column, right- or left-aligned in its width, then a blank.
void Column(std::string& line, std::string_view text, std::size_t width, bool right = false) {
    if (right && text.size() < width) line.append(width - text.size(), ' ');
    AppendOnOneLine(line, text);
    if (!right && text.size() < width) line.append(width - text.size(), ' ');
    line += ' ';
}

std::string Date(std::string_view adif) {
    if (adif.size() != 8) return std::string(adif);
    std::string date(adif.substr(0, 4));
    date += '-';
    date += adif.substr(4, 2);
    date += '-';
    date += adif.substr(6, 2);
    return date;
}

}  // namespace

std::string CabrilloQsoLine(const Qso& qso, std::string_view myCall) {
    std::string line = "QSO: ";
    Column(line, Frequency(qso), FrequencyWidth, true);
    Column(line, CabrilloModeOf(qso.Mode), 2);
    Column(line, Date(qso.QsoDate), 10);
    Column(line, std::string_view(qso.TimeOn).substr(0, 4), 4);
    Column(line, myCall, 13);
    Column(line, qso.RstSent, 3);
    Column(line, qso.Sent, 6);
    Column(line, qso.Call, 13);
    Column(line, qso.RstRcvd, 3);
    Column(line, qso.Received, 6);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

std::string_view CategoryModeOf(std::span<const Qso> qsos) {
    std::string_view first;
    for (const Qso& qso : qsos) {
        std::string_view mode = CabrilloModeOf(qso.Mode);
        if (first.empty()) first = mode;
        if (mode != first) return "MIXED";
    }
    if (first == "CW") return "CW";
    if (first == "DG") return "DIGI";
    return first.empty() ? "MIXED" : "RTTY";
}

std::string CabrilloLog(const CabrilloHeader& header, std::span<const Qso> qsos) {
    std::string out = "START-OF-LOG: 3.0\r\n";
    auto tag = [&](std::string_view name, std::string_view value) {
        out += name;
        out += ": ";
        AppendOnOneLine(out, value);
        out += "\r\n";
    };
    tag("CALLSIGN", header.Callsign);
    tag("CONTEST", header.Contest);
    tag("CATEGORY-MODE", header.CategoryMode.empty() ? CategoryModeOf(qsos) : header.CategoryMode);
    tag("CREATED-BY", header.CreatedBy);
    for (const Qso& qso : qsos) {
        out += CabrilloQsoLine(qso, header.Callsign);
        out += "\r\n";
    }
    out += "END-OF-LOG:\r\n";
    return out;
}
