// src/host/terminal/signal_reset.cpp — the user's terminal given back after a fatal signal, with
// tcsetattr(2) and write(2) alone
#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/terminal/linux_terminal.h"
#include "host/terminal/linux_terminal_parts.h"

// Last: its macros (lines, columns, bell) name the terminal's capabilities.
#include <term.h>

using namespace linux_terminal;

namespace {

termios signalModes{};
bool signalModesKept = false;
int signalFd = -1;
char signalReset[256] = "";
std::size_t signalResetLength = 0;

void AppendSignalReset(const char* text) {
    if (!text) return;
    std::size_t n = std::strlen(text);
    if (signalResetLength + n >= sizeof signalReset) return;
    std::memcpy(signalReset + signalResetLength, text, n);
    signalResetLength += n;
    signalReset[signalResetLength] = '\0';
}

// write(2) alone: what a signal handler may use.
void WriteAllAfterSignal(const char* p, std::size_t left) {
    while (left > 0) {
        ssize_t n = write(signalFd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace

void RecordTerminalModes() {
    signalModesKept = tcgetattr(STDIN_FILENO, &signalModes) == 0;
}

void RecordTerminalReset() {
    if (!terminalOpen || !output) return;
    signalFd = fileno(output);
    signalResetLength = 0;
    // A frame cut off by the signal may leave a scroll region: the whole screen scrolls again.
    const char* region = Capability("csr");
    if (region)
        AppendSignalReset(
            std::strncmp(region, "\033[", 2) == 0 ? "\033[r" : tiparm(region, 0, terminalRows - 1));
    AppendSignalReset(Capability("sgr0"));
    AppendSignalReset(cursorStyleReset);
    AppendSignalReset(Capability("cnorm"));
    AppendSignalReset(Capability("rmkx"));
    AppendSignalReset(Capability("rmcup"));
}

void RestoreTerminalAfterSignal() {
    if (!terminalOpen.exchange(false)) return;
    if (signalFd >= 0 && !suspended) {
        if (mouseReporting.exchange(false)) WriteAllAfterSignal(MouseOff, sizeof MouseOff - 1);
        if (metaEscapeOn.exchange(false))
            WriteAllAfterSignal(MetaEscapeBack, sizeof MetaEscapeBack - 1);
        if (bracketedPasteOn.exchange(false))
            WriteAllAfterSignal(BracketedPasteOff, sizeof BracketedPasteOff - 1);
        WriteAllAfterSignal(signalReset, signalResetLength);
    }
    if (signalModesKept) tcsetattr(STDIN_FILENO, TCSANOW, &signalModes);
}
