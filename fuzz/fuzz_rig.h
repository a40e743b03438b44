// fuzz/fuzz_rig.h — the program on the simulated host for one fuzz input
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "rig/rig.h"

// The bytes libFuzzer hands over, as text.
inline std::string_view FuzzBytes(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The first line of the input and the rest: a name or call typed, and a file or stream.
struct FuzzSplit {
    std::string_view First, Rest;
};
FuzzSplit SplitFirstLine(std::string_view bytes, size_t maxFirst);

// Every input starts from the program's start values in a directory of its own, made once for
// the whole run and emptied before each input: the screen drawn, the main loop started, the
// station's call set, nothing sent yet. Time is virtual, so a wait of a minute costs nothing
// but the events inside it.
struct FuzzRig {
    Rig rig;
    // Not started: the ports closed and no screen, as the program finds them at its start.
    explicit FuzzRig(bool started = true);
    ~FuzzRig();

    // A program that has not ended its operation after this much virtual time, with a key
    // pressed every second of it, has hung: the run stops there with the input.
    static constexpr int64_t HangMinutes = 30;
    // Runs the operation; the end of the typed keys (a simulated keyboard read empty) ends it,
    // and so does the program's own end. Virtual time running out is a hang.
    template <typename F>
    void Run(F operation) {
        try {
            operation();
        } catch (const ProgramExit&) {
        } catch (const std::runtime_error& e) {
            std::fprintf(stderr, "%s\n", e.what());
            std::abort();
        }
    }

    // A file in the input's directory, byte for byte.
    void Write(std::string_view name, std::string_view bytes) const;
    // The TNC sends the bytes from ms from now on, a few at a time as a radio link brings
    // them; the last one by the time returned (ms from now). A pause mark ends the burst, and
    // the byte after it holds the next one back that many tenths of a second more: the quiet in
    // which the program flushes what the TNC said, or has sent a command and waits for the
    // answer. Two marks in a row send the mark itself.
    static constexpr uint8_t PauseMark = 0xFF;
    int64_t Receive(std::string_view bytes, int64_t ms = 10);
    // Keys now and then, so that every wait for the TNC ends: the keys a person would press.
    void KeysEvery(int64_t ms, int count, std::string_view key = "\x1b");
    // Escape, Enter and Q in turn every second from ms on for a minute and a half, then Alt-X
    // every second: what a person presses to get out of any dialog (the review's Q included)
    // and then out of the program.
    void EscapeThenQuit(int64_t ms);
};
