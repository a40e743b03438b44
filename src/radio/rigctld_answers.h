// src/radio/rigctld_answers.h — reading what hamlib's rigctld answers in its extended form
#pragma once

#include <cstdint>
#include <string_view>

#include "text/text.h"

// Asked with a '+' in front of a command ("+f"), rigctld answers in blocks that say where they
// end: the command's name and a colon, a line "Key: value" for each value, and "RPRT n" last,
// n 0 when the rig did what was asked and a hamlib error number when not:
//
//     get_freq:
//     Frequency: 14085000
//     RPRT 0
//
// An error may come as the RPRT line alone. Anything else is not rigctld, or a rig gone wrong.
struct RigAnswer {
    Text<24> Command;          // "get_freq", "get_mode", "set_mode"; empty for a lone RPRT
    int64_t FrequencyHz = -1;  // from a "Frequency:" line; -1 without one
    Text<16> Mode;             // from a "Mode:" line: USB, RTTY, PKTLSB, ...
    int Result = 0;            // the RPRT number
};

enum class RigRead : uint8_t {
    More,      // the bytes so far are part of an answer, or none has begun
    Answer,    // an answer is complete: see Answer()
    Garbage,   // a line that no answer holds (a byte that is no text, a line out of place)
    LongLine,  // a line longer than any answer has
};

class RigAnswerReader {
public:
    // Longer than every line rigctld writes for the values asked for.
    static constexpr int LineMax = 120;

    // Takes one byte. After Answer the answer stays readable until the next byte; after
    // Garbage or LongLine the reader starts afresh, as a new connection would.
    RigRead Take(char c);
    const RigAnswer& Answer() const { return answer_; }
    void Reset();

private:
    RigRead EndLine();
    RigRead Fail(RigRead why);

    char line_[LineMax] = {};
    int length_ = 0;
    bool open_ = false;  // a command's name has come, its RPRT not yet
    bool complete_ = false;
    RigAnswer answer_;
};

// Reads a decimal number of Hz as rigctld writes it ("14085000", "14085000.000000"); false for
// anything else, or one above 10^12 Hz.
bool ParseRigFrequency(std::string_view text, int64_t& hz);
