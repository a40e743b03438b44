// src/host/terminal/terminal_input.cpp — the keys and the mouse of the user's terminal, decoded
// from its input bytes
#include "host/terminal/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "host/idle.h"
#include "host/terminal/capabilities.h"

namespace {

// Each byte read from the terminal can become at most this many keys (an Escape prefix that
// turns out to be none, then the key): the terminal is read only as far as the key queue can
// take, the rest waits in the kernel.
constexpr int KeysPerByte = 2;
constexpr int KeysPending = 8;  // what a half-read sequence or paste end mark may still give
constexpr int64_t InputCheckMicros = 1000;

// xterm's Meta key sets the eighth bit unless told otherwise, and a UTF-8 xterm sends that as
// an accented letter: Alt-X comes as "ø", Alt-H as "è", which are characters to type. While the
// program has the terminal, xterm is asked to send Escape in front of the key instead (its
// metaSendsEscape), as tmux and the Linux console do; the terminal saves its own setting first
// and puts it back at every way out, so that the user's choice survives the program.
constexpr char MetaEscapeOn[] = "\033[?1036s\033[?1036h";

// Terminals known to speak xterm's SGR mouse form and its paste marks; tmux also under a TERM
// of screen.
bool TerminalKnowsMouse() {
    const char* term = std::getenv("TERM");
    if (!term) return false;
    for (const char* prefix : {"xterm", "tmux", "rxvt-unicode", "alacritty", "foot"})
        if (std::strncmp(term, prefix, std::strlen(prefix)) == 0) return true;
    return std::strncmp(term, "screen", 6) == 0 && std::getenv("TMUX");
}

// A paste is text: a terminal that can is asked to mark where one begins and ends, so that an
// Escape in it is no Alt key and no escape sequence in it a key. Like the Meta setting it is
// asked for while the program has the terminal and switched off at every way out; a terminal
// that is not asked sends a paste as typing, as it always did. It can where terminfo has the
// strings that switch it (BE), or where the terminal is one of those known to have it whatever
// its description says: tmux under a TERM of screen, say.
bool TerminalKnowsBracketedPaste() {
    return Capability("BE") || TerminalKnowsMouse();
}

}  // namespace

void TerminalInput::Start(int fd, const char* term) {
    fd_ = fd;
    gone_ = false;
    decoder_.Reset();
    metaEscapeAsked_ = term && std::strncmp(term, "xterm", 5) == 0;
    AskForMetaEscape();
    bracketedPasteAsked_ = TerminalKnowsBracketedPaste();
    AskForBracketedPaste();
}

// Reads what the terminal has, as far as the key queue can take it.
void TerminalInput::ReadTerminal(int64_t now) {
    int room = (decoder_.Room() - KeysPending) / KeysPerByte;
    if (gone_ || room <= 0) {
        decoder_.Expire(now);
        return;
    }
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
        std::array<uint8_t, 256> bytes{};
        ssize_t n;
        do n = read(fd_, bytes.data(), std::min<size_t>(bytes.size(), static_cast<size_t>(room)));
        while (n < 0 && errno == EINTR);
        // A terminal whose input ends has hung up, whether or not a SIGHUP comes of it: its pty
        // closed while another process (su, a shell) held the session gets none. The program
        // ends as one ends it, the terminal given back as far as it still can be, rather than
        // waiting for keys that no longer come.
        if (n <= 0) {
            gone_ = true;
            raise(SIGHUP);
        }
        for (ssize_t i = 0; i < n; ++i) decoder_.Feed(bytes[static_cast<size_t>(i)], now);
    }
    decoder_.Expire(now);
}

// The idle wait reads the terminal whenever it has input; a busy main loop asks it at most
// once a millisecond, so that a burst of received text costs no system call a character.
bool TerminalInput::KeyPressed() {
    if (decoder_.HasKey()) return true;
    // A pass takes a microsecond or two: the clock is looked at every few passes only, unless a
    // lone Escape or a cut-off sequence waits for its time.
    if (decoder_.Deadline() < 0 && ++quietKeyChecks_ < TerminalOutput::ChecksPerClockRead)
        return false;
    quietKeyChecks_ = 0;
    int64_t now = TheClock().RoughMicros();
    if (now - lastInputCheck_ >= InputCheckMicros) {
        lastInputCheck_ = now;
        ReadTerminal(now);
    } else {
        decoder_.Expire(now);
    }
    return decoder_.HasKey();
}

Key TerminalInput::ReadKey() {
    while (!KeyPressed()) WaitForEvents();
    output_.Pacing().KeyTaken();
    return decoder_.Take();
}

bool TerminalInput::Present() {
    return output_.Open() && TerminalKnowsMouse();
}

void TerminalInput::Report(bool on) {
    if (!output_.Open() || output_.Suspended()) return;
    if (!on) {
        StopMouseReports();
        return;
    }
    if (mouseReporting_ && !mouseClicksOnly_) return;
    StartReports(false);
}

void TerminalInput::ReportClicks() {
    if (!output_.Open() || output_.Suspended() || mouseReporting_) return;
    StartReports(true);
}

void TerminalInput::StartReports(bool clicksOnly) {
    // What came while the terminal was not asked to report counts for nothing.
    KeyPressed();
    while (decoder_.HasMouse()) decoder_.TakeMouse();
    mouseReporting_ = true;
    mouseClicksOnly_ = clicksOnly;
    if (clicksOnly)
        output_.SendControl(ClicksOn, sizeof ClicksOn - 1);
    else
        output_.SendControl(MouseOn, sizeof MouseOn - 1);
}

bool TerminalInput::Take(MouseReport& r) {
    KeyPressed();  // reads what the terminal has sent
    while (decoder_.HasMouse()) {
        r = decoder_.TakeMouse();
        if (!mouseReporting_) continue;
        output_.Pacing().KeyTaken();
        return true;
    }
    return false;
}

int TerminalInput::Fd() {
    if (!output_.Open() || gone_) return -1;
    // A full key queue leaves the terminal unread, and so out of the wait.
    return (decoder_.Room() - KeysPending) / KeysPerByte > 0 ? fd_ : -1;
}

void TerminalInput::Polled(bool readable, int64_t nowMicros) {
    if (!output_.Open()) return;
    lastInputCheck_ = nowMicros;
    if (readable)
        ReadTerminal(nowMicros);
    else
        decoder_.Expire(nowMicros);
}

int64_t TerminalInput::Deadline() {
    return output_.Open() ? decoder_.Deadline() : -1;
}

void TerminalInput::GiveBack() {
    mouseWasReporting_ = mouseReporting_.exchange(false);
    if (mouseWasReporting_) output_.SendControl(MouseOff, sizeof MouseOff - 1);
    GiveBackModes();
}

void TerminalInput::TakeBack() {
    AskForMetaEscape();
    AskForBracketedPaste();
    if (mouseWasReporting_) {
        mouseReporting_ = true;
        if (mouseClicksOnly_)
            output_.SendControl(ClicksOn, sizeof ClicksOn - 1);
        else
            output_.SendControl(MouseOn, sizeof MouseOn - 1);
    }
}

void TerminalInput::AskForMetaEscape() {
    if (!metaEscapeAsked_ || metaEscapeOn_.exchange(true)) return;
    output_.SendControl(MetaEscapeOn, sizeof MetaEscapeOn - 1);
}

void TerminalInput::AskForBracketedPaste() {
    if (!bracketedPasteAsked_ || bracketedPasteOn_.exchange(true)) return;
    output_.SendControl(BracketedPasteOn, sizeof BracketedPasteOn - 1);
}

void TerminalInput::GiveBackModes() {
    if (metaEscapeOn_.exchange(false))
        output_.SendControl(MetaEscapeBack, sizeof MetaEscapeBack - 1);
    if (bracketedPasteOn_.exchange(false))
        output_.SendControl(BracketedPasteOff, sizeof BracketedPasteOff - 1);
}

void TerminalInput::StopMouseReports() {
    if (mouseReporting_.exchange(false)) output_.SendControl(MouseOff, sizeof MouseOff - 1);
}
