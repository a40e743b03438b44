// src/host/terminal/terminfo_padding.cpp — terminfo strings without their delays
#include "host/terminal/terminfo_padding.h"

namespace {

// The length of the delay at text ("$<", digits with at most one decimal, then "*" or "/" in
// any order, ">"), or 0 when text does not start one.
size_t DelayLength(const char* text) {
    if (!text || text[0] != '$' || text[1] != '<') return 0;
    size_t i = 2;
    size_t digits = 0;
    while (text[i] >= '0' && text[i] <= '9') {
        ++i;
        ++digits;
    }
    if (text[i] == '.' && digits > 0) {
        ++i;
        if (text[i] >= '0' && text[i] <= '9') ++i;
    }
    if (digits == 0) return 0;
    for (int flags = 0; flags < 2 && (text[i] == '*' || text[i] == '/'); ++flags) ++i;
    return text[i] == '>' ? i + 1 : 0;
}

}  // namespace

size_t CopyWithoutDelays(const char* text, char* out, size_t room) {
    if (room == 0) return 0;
    size_t n = 0;
    for (; text && *text && n + 1 < room; ++text) {
        size_t delay = DelayLength(text);
        if (delay > 0) {
            text += delay - 1;
            continue;
        }
        out[n++] = *text;
    }
    out[n] = '\0';
    return n;
}
