// src/radio/rigctld_answers.cpp — reading what hamlib's rigctld answers in its extended form
#include "radio/rigctld_answers.h"

namespace {

constexpr int64_t HighestHz = 1000000000000;

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool ParseResult(std::string_view text, int& result) {
    bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty() || text.size() > 6) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    result = negative ? -value : value;
    return true;
}

// "Key: value": the key a name (blanks allowed within, "TX VFO"), then a colon and a blank.
bool SplitValue(std::string_view line, std::string_view& key, std::string_view& value) {
    size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos) return false;
    key = line.substr(0, colon);
    for (char c : key)
        if (!IsNameChar(c) && c != ' ') return false;
    value = line.substr(colon + 1);
    if (!value.empty() && value[0] == ' ') value.remove_prefix(1);
    return true;
}

}  // namespace

bool ParseRigFrequency(std::string_view text, int64_t& hz) {
    size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    if (whole.empty() || whole.size() > 13) return false;
    int64_t value = 0;
    for (char c : whole) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (point != std::string_view::npos) {
        std::string_view fraction = text.substr(point + 1);
        if (fraction.empty()) return false;
        for (char c : fraction)
            if (c < '0' || c > '9') return false;
    }
    if (value > HighestHz) return false;
    hz = value;
    return true;
}

void RigAnswerReader::Reset() {
    length_ = 0;
    open_ = false;
    complete_ = false;
    answer_ = RigAnswer{};
}

RigRead RigAnswerReader::Fail(RigRead why) {
    Reset();
    return why;
}

RigRead RigAnswerReader::Take(char c) {
    if (complete_) {
        complete_ = false;
        answer_ = RigAnswer{};
    }
    if (c == '\n') return EndLine();
    // Text only: rigctld writes printable ASCII, and a tab between some values. A CR counts
    // as a character of the line (the last one, before its LF), so that CRs alone make a line
    // too long as any other text does.
    bool text = (c >= ' ' && c <= '~') || c == '\t' || c == '\r';
    if (!text) return Fail(RigRead::Garbage);
    if (length_ == LineMax) return Fail(RigRead::LongLine);
    line_[length_++] = c;
    return RigRead::More;
}

RigRead RigAnswerReader::EndLine() {
    std::string_view line(line_, static_cast<size_t>(length_));
    length_ = 0;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find('\r') != std::string_view::npos) return Fail(RigRead::Garbage);
    if (line.substr(0, 5) == "RPRT ") {
        if (!ParseResult(line.substr(5), answer_.Result)) return Fail(RigRead::Garbage);
        open_ = false;
        complete_ = true;
        return RigRead::Answer;
    }
    if (!open_) {
        // The command's name, and after a set command the values it was given.
        size_t colon = line.find(':');
        if (colon == 0 || colon == std::string_view::npos || colon > answer_.Command.capacity())
            return Fail(RigRead::Garbage);
        for (char c : line.substr(0, colon))
            if (!IsNameChar(c)) return Fail(RigRead::Garbage);
        answer_ = RigAnswer{};
        answer_.Command = line.substr(0, colon);
        open_ = true;
        return RigRead::More;
    }
    std::string_view key, value;
    if (!SplitValue(line, key, value)) return Fail(RigRead::Garbage);
    if (key == "Frequency") {
        if (!ParseRigFrequency(value, answer_.FrequencyHz)) return Fail(RigRead::Garbage);
    } else if (key == "Mode") {
        if (value.empty() || value.size() > answer_.Mode.capacity()) return Fail(RigRead::Garbage);
        for (char c : value)
            if (!IsNameChar(c)) return Fail(RigRead::Garbage);
        answer_.Mode = value;
    }
    return RigRead::More;
}
