// src/host/terminal/terminal_input.cpp — the keys and the mouse of the user's terminal, decoded
// from its input bytes
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "host/idle.h"
#include "host/terminal/linux_terminal.h"
#include "host/terminal/linux_terminal_parts.h"

namespace linux_terminal {

int inputFd = -1;
bool inputGone = false;
KeyDecoder decoder;
// The mouse. Reports are switched on only while the key reader waits for a key, so that the
// rest of the time the user's terminal keeps its own text selection; reports still on the way
// when they were switched off are dropped.
std::atomic<bool> mouseReporting{false};

// xterm's Meta key sets the eighth bit unless told otherwise, and a UTF-8 xterm sends that as
// an accented letter: Alt-X comes as "ø", Alt-H as "è", which are characters to type. While the
// program has the terminal, xterm is asked to send Escape in front of the key instead (its
// metaSendsEscape), as tmux and the Linux console do; the terminal saves its own setting first
// and puts it back at every way out, so that the user's choice survives the program.
constexpr char MetaEscapeOn[] = "\033[?1036s\033[?1036h";
bool metaEscapeAsked = false;
std::atomic<bool> metaEscapeOn{false};

// A paste is text: a terminal that can is asked to mark where one begins and ends, so that an
// Escape in it is no Alt key and no escape sequence in it a key. Like the Meta setting it is
// asked for while the program has the terminal and switched off at every way out; a terminal
// that is not asked sends a paste as typing, as it always did.
bool bracketedPasteAsked = false;
std::atomic<bool> bracketedPasteOn{false};

namespace {

// Each byte read from the terminal can become at most this many keys (an Escape prefix that
// turns out to be none, then the key): the terminal is read only as far as the key queue can
// take, the rest waits in the kernel.
constexpr int KeysPerByte = 2;
constexpr int KeysPending = 8;  // what a half-read sequence or paste end mark may still give
int quietKeyChecks = 0;
constexpr int64_t InputCheckMicros = 1000;
int64_t lastInputCheck = INT64_MIN / 2;

// Reads what the terminal has, as far as the key queue can take it.
void ReadTerminal(int64_t now) {
    int room = (decoder.Room() - KeysPending) / KeysPerByte;
    if (inputGone || room <= 0) {
        decoder.Expire(now);
        return;
    }
    pollfd p{inputFd, POLLIN, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
        std::array<uint8_t, 256> bytes{};
        ssize_t n;
        do
            n = read(inputFd, bytes.data(),
                     std::min<size_t>(bytes.size(), static_cast<size_t>(room)));
        while (n < 0 && errno == EINTR);
        if (n <= 0) inputGone = true;  // the terminal hung up: nothing more will come
        for (ssize_t i = 0; i < n; ++i) decoder.Feed(bytes[static_cast<size_t>(i)], now);
    }
    decoder.Expire(now);
}

struct LinuxKeyboardImpl : Keyboard {
    // The idle wait reads the terminal whenever it has input; a busy main loop asks it at most
    // once a millisecond, so that a burst of received text costs no system call a character.
    bool KeyPressed() override {
        if (decoder.HasKey()) return true;
        // A pass takes a microsecond or two: the clock is looked at every few passes only,
        // unless a lone Escape or a cut-off sequence waits for its time.
        if (decoder.Deadline() < 0 && ++quietKeyChecks < ChecksPerClockRead) return false;
        quietKeyChecks = 0;
        int64_t now = TheClock().RoughMicros();
        if (now - lastInputCheck >= InputCheckMicros) {
            lastInputCheck = now;
            ReadTerminal(now);
        } else {
            decoder.Expire(now);
        }
        return decoder.HasKey();
    }
    Key ReadKey() override {
        while (!KeyPressed()) WaitForEvents();
        pacing.KeyTaken();
        return decoder.Take();
    }
};

LinuxKeyboardImpl keyboard;

}  // namespace

// Terminals known to speak xterm's SGR mouse form and its paste marks; tmux also under a TERM
// of screen.
bool TerminalKnowsMouse() {
    const char* term = std::getenv("TERM");
    if (!term) return false;
    for (const char* prefix : {"xterm", "tmux", "rxvt-unicode", "alacritty", "foot"})
        if (std::strncmp(term, prefix, std::strlen(prefix)) == 0) return true;
    return std::strncmp(term, "screen", 6) == 0 && std::getenv("TMUX");
}

namespace {

struct LinuxMouseImpl : Mouse {
    bool Present() override { return terminalOpen && TerminalKnowsMouse(); }
    void Report(bool on) override {
        if (!terminalOpen || suspended) return;
        if (!on) {
            StopMouseReports();
            return;
        }
        if (mouseReporting) return;
        // What came while the terminal was not asked to report counts for nothing.
        keyboard.KeyPressed();
        while (decoder.HasMouse()) decoder.TakeMouse();
        mouseReporting = true;
        SendControl(MouseOn, sizeof MouseOn - 1);
    }
    bool Take(MouseReport& r) override {
        keyboard.KeyPressed();  // reads what the terminal has sent
        while (decoder.HasMouse()) {
            r = decoder.TakeMouse();
            if (!mouseReporting) continue;
            pacing.KeyTaken();
            return true;
        }
        return false;
    }
};

LinuxMouseImpl mouse;

}  // namespace

void AskForMetaEscape() {
    if (!metaEscapeAsked || metaEscapeOn.exchange(true)) return;
    SendControl(MetaEscapeOn, sizeof MetaEscapeOn - 1);
}

void GiveBackMeta() {
    if (metaEscapeOn.exchange(false)) SendControl(MetaEscapeBack, sizeof MetaEscapeBack - 1);
}

void AskForBracketedPaste() {
    if (!bracketedPasteAsked || bracketedPasteOn.exchange(true)) return;
    SendControl(BracketedPasteOn, sizeof BracketedPasteOn - 1);
}

void StopBracketedPaste() {
    if (bracketedPasteOn.exchange(false))
        SendControl(BracketedPasteOff, sizeof BracketedPasteOff - 1);
}

// Where terminfo has the strings that switch it (BE), or the terminal is one of those known
// to have it whatever its description says: tmux under a TERM of screen, say.
bool TerminalKnowsBracketedPaste() {
    return Capability("BE") || TerminalKnowsMouse();
}

void StopMouseReports() {
    if (mouseReporting.exchange(false)) SendControl(MouseOff, sizeof MouseOff - 1);
}

}  // namespace linux_terminal

using namespace linux_terminal;

Keyboard& LinuxKeyboard() {
    return keyboard;
}
Mouse& LinuxMouse() {
    return mouse;
}

namespace {

struct TerminalInputImpl : PolledInput {
    int Fd() override {
        if (!terminalOpen || inputGone) return -1;
        // A full key queue leaves the terminal unread, and so out of the wait.
        return (decoder.Room() - KeysPending) / KeysPerByte > 0 ? inputFd : -1;
    }
    void Polled(bool readable, int64_t nowMicros) override {
        if (!terminalOpen) return;
        lastInputCheck = nowMicros;
        if (readable)
            ReadTerminal(nowMicros);
        else
            decoder.Expire(nowMicros);
    }
    int64_t Deadline() override { return terminalOpen ? decoder.Deadline() : -1; }
};

TerminalInputImpl terminalInput;

}  // namespace

PolledInput& LinuxTerminalInput() {
    return terminalInput;
}
