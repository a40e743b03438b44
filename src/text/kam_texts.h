// src/text/kam_texts.h — the KAM's directives, its prompt and its link texts, named once
#pragma once

#include <cstddef>
#include <string_view>

// Ctrl-C makes the byte after it a directive, taken at once in any mode. In packet, Ctrl-C
// alone is the way back to command mode.
inline constexpr char DirectivePrefix = 0x03;
inline constexpr std::string_view PacketEscape{&DirectivePrefix, 1};

// The letter after the Ctrl-C. The digits 0-9 after it set the speed of the mode (SpeedDirective).
enum class Directive : char {
    Leave = 'X',  // out of the mode, back to command mode
    Transmit = 'T',
    Receive = 'R',
    ReceiveWhenEmpty = 'E',  // receive once the transmit buffer has gone on the air
    Invert = 'I',            // mark and space swapped
    Shift = 'S',             // the next shift of the mode
    LockSpeed = 'L',         // CW: locked on the speed of the signal
    UnlockSpeed = 'U',       // CW: the speed unlocked again
};

// A directive as it goes on the wire: the Ctrl-C and its letter.
struct DirectiveBytes {
    char bytes[2];
    constexpr std::string_view Prefix() const { return {bytes, 1}; }
    constexpr std::string_view Letter() const { return {bytes + 1, 1}; }
    constexpr operator std::string_view() const { return {bytes, 2}; }  // NOLINT: sent as text
};

constexpr DirectiveBytes TncDirective(Directive directive) {
    return {{DirectivePrefix, static_cast<char>(directive)}};
}

// Ctrl-C and a digit: the mode's speed step 0-9.
constexpr DirectiveBytes SpeedDirective(int step) {
    return {{DirectivePrefix, static_cast<char>('0' + step)}};
}

// What the KAM writes when it waits for a command.
inline constexpr std::string_view CommandPrompt = "cmd:";
// The packet link texts: "*** CONNECTED to N0ABC", "*** DISCONNECTED".
inline constexpr std::string_view ConnectedText = "*** CONNECTED";
inline constexpr std::string_view DisconnectedText = "*** DISCONNECTED";
