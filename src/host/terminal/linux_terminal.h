// src/host/terminal/linux_terminal.h — the user's terminal on Linux: taken and given back, and
// the display on which the video memory is painted in frames
#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>

#include "host/display.h"
#include "host/terminal/size_notice.h"
#include "host/terminal/terminal_input.h"
#include "host/terminal/terminal_output.h"

// The terminal of its three parts, which the program builds and hands it: the output, the size
// notice and the input.
class LinuxTerminal : public Display {
public:
    LinuxTerminal(TerminalOutput& output, SizeNotice& size, TerminalInput& input)
        : output_(output), size_(size), input_(input) {}

    // Takes the terminal (raw input, no echo, colours); false when standard input is no
    // terminal, or TERM names no terminal that can address its cursor: Refusal() then says
    // which.
    bool Open();
    const char* Refusal() const { return refusal_; }
    // Gives the terminal back as it was. Safe more than once, from exit handlers and signals.
    void Close();

    // For the fatal signals, which may strike anywhere: the terminal's settings as the program
    // found them (recorded before Open) and the control strings that undo its modes (worked out
    // after it: attributes, cursor, keypad, the alternate screen), so that RestoreAfterSignal
    // gives the terminal back with tcsetattr(2) and write(2) alone.
    void RecordModes();
    void RecordReset();
    void RestoreAfterSignal();  // async-signal-safe

    void Present() override;
    void PresentNow() override { Paint(); }
    int64_t MicrosToNextFrame() override;
    void Suspend() override;
    void Resume() override;
    void Bell() override;

private:
    // The cursor as the last frame left it: a cursor that moved shows in a frame of its own.
    struct CursorPlace {
        int X, Y, Top, Bottom;
        bool operator==(const CursorPlace&) const = default;
    };
    static CursorPlace CursorOf(const VideoMemory& v) {
        return {v.CursorX, v.CursorY, v.CursorTop, v.CursorBottom};
    }
    bool CheckTerminalType(bool& paintsOwnFrames);
    void Paint();
    bool SomethingToShow() const;
    void EndCurses();
    void AppendSignalReset(const char* text);
    void WriteAfterSignal(const char* bytes, std::size_t length) const;

    TerminalOutput& output_;
    SizeNotice& size_;
    TerminalInput& input_;
    char refusal_[160] = "standard input is not a terminal";
    bool everPainted_ = false;
    int64_t waitingSince_ = -1;  // when a change not yet painted was first seen; -1: none waits
    int waitingChecks_ = 0;
    CursorPlace paintedCursor_{};

    termios signalModes_{};
    bool signalModesKept_ = false;
    int signalFd_ = -1;
    char signalReset_[256] = "";
    std::size_t signalResetLength_ = 0;
};
