// src/host/terminal/signal_reset.cpp — the user's terminal given back after a fatal signal, with
// tcsetattr(2) and write(2) alone
#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/terminal/capabilities.h"
#include "host/terminal/linux_terminal.h"

// Last: its macros (lines, columns, bell) name the terminal's capabilities.
#include <term.h>

void LinuxTerminal::AppendSignalReset(const char* text) {
    if (!text) return;
    std::size_t n = std::strlen(text);
    if (signalResetLength_ + n >= sizeof signalReset_) return;
    std::memcpy(signalReset_ + signalResetLength_, text, n);
    signalResetLength_ += n;
    signalReset_[signalResetLength_] = '\0';
}

// write(2) alone: what a signal handler may use.
void LinuxTerminal::WriteAfterSignal(const char* p, std::size_t left) const {
    while (left > 0) {
        ssize_t n = write(signalFd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void LinuxTerminal::RecordModes() {
    signalModesKept_ = tcgetattr(STDIN_FILENO, &signalModes_) == 0;
}

void LinuxTerminal::RecordReset() {
    if (!output_.Open() || !output_.Stream()) return;
    signalFd_ = output_.Fd();
    signalResetLength_ = 0;
    // A frame cut off by the signal may leave a scroll region: the whole screen scrolls again.
    const char* region = Capability("csr");
    if (region)
        AppendSignalReset(
            std::strncmp(region, "\033[", 2) == 0 ? "\033[r" : tiparm(region, 0, size_.Rows() - 1));
    AppendSignalReset(Capability("sgr0"));
    AppendSignalReset(output_.CursorStyleReset());
    AppendSignalReset(Capability("cnorm"));
    AppendSignalReset(Capability("rmkx"));
    AppendSignalReset(Capability("rmcup"));
}

void LinuxTerminal::RestoreAfterSignal() {
    if (!output_.Close()) return;
    if (signalFd_ >= 0 && !output_.Suspended()) {
        if (input_.MouseReportsWereOn())
            WriteAfterSignal(TerminalInput::MouseOff, sizeof TerminalInput::MouseOff - 1);
        if (input_.MetaEscapeWasOn())
            WriteAfterSignal(TerminalInput::MetaEscapeBack,
                             sizeof TerminalInput::MetaEscapeBack - 1);
        if (input_.BracketedPasteWasOn())
            WriteAfterSignal(TerminalInput::BracketedPasteOff,
                             sizeof TerminalInput::BracketedPasteOff - 1);
        WriteAfterSignal(signalReset_, signalResetLength_);
    }
    if (signalModesKept_) tcsetattr(STDIN_FILENO, TCSANOW, &signalModes_);
}
