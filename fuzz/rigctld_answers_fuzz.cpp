// fuzz/rigctld_answers_fuzz.cpp — what a rigctld, or anything listening where one should be,
// sends back, read byte by byte as the radio reads it
#include <cstdlib>

#include "radio/rigctld_answers.h"

namespace {

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_';
}

// An answer holds only what the reader let through: names, a frequency in range, a mode.
void CheckAnswer(const RigAnswer& answer) {
    for (char c : answer.Command.view())
        if (!IsNameChar(c)) abort();
    for (char c : answer.Mode.view())
        if (!IsNameChar(c)) abort();
    if (answer.FrequencyHz < -1 || answer.FrequencyHz > 1000000000000) abort();
    if (answer.Result < -999999 || answer.Result > 999999) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RigAnswerReader reader;
    int sinceLineEnd = 0;
    for (size_t i = 0; i < size; ++i) {
        char c = static_cast<char>(data[i]);
        RigRead read = reader.Take(c);
        sinceLineEnd = c == '\n' || read != RigRead::More ? 0 : sinceLineEnd + 1;
        // A line longer than the reader keeps is named as one, never kept.
        if (sinceLineEnd > RigAnswerReader::LineMax) abort();
        if (read == RigRead::Answer) CheckAnswer(reader.Answer());
    }
    return 0;
}
