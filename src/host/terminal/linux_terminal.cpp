// src/host/terminal/linux_terminal.cpp — the user's terminal on Linux: video memory painted in
// frames of the terminal's own strings, keys decoded from the terminal's input bytes
//
// curses.h is included by the terminal's own files (these and the parts beside them, named in
// linux_terminal_parts.h) and by no header: its macros (OK, ERR, clear, refresh) must not meet
// the rest of the program. Curses takes the terminal, follows its size, gives it back for
// a shell and draws the size notice; it also paints on a terminal that has no scroll region.
// Everywhere else a frame is painted by FramePainter from the terminfo strings looked up once
// here, and reaches the terminal in one write: curses writes a frame in pieces and brackets
// every refresh with signal calls.
#include "host/terminal/linux_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "host/terminal/frame_pacing.h"
#include "host/terminal/frame_painter.h"
#include "host/terminal/linux_terminal_parts.h"
#include "host/video.h"

// Last: its macros (lines, columns, bell) name the terminal's capabilities.
#include <term.h>

namespace linux_terminal {

std::atomic<bool> terminalOpen{false};
bool suspended = false;
FILE* output = nullptr;
int outputFd = -1;
bool utf8 = false;
const char* cursorStyle = nullptr;
const char* cursorStyleReset = nullptr;

TerminalStrings strings;
FramePainter painter;
bool ownFrames = false;
bool cursesDrew = true;
bool bellPending = false;
bool everPainted = false;
FramePacing pacing;

namespace {

char refusal[160] = "standard input is not a terminal";
FrameBuffer frame;
int64_t waitingSince = -1;  // when a change not yet painted was first seen; -1: none waits
int waitingChecks = 0;
// The cursor as the last frame left it: a cursor that moved shows in a frame of its own.
struct CursorPlace {
    int X, Y, Top, Bottom;
    bool operator==(const CursorPlace&) const = default;
};
CursorPlace paintedCursor{};
CursorPlace CursorOf(const VideoMemory& v) {
    return {v.CursorX, v.CursorY, v.CursorTop, v.CursorBottom};
}

}  // namespace

void WriteToTerminal(const char* bytes, size_t length) {
    int fd = outputFd;
    while (length > 0) {
        ssize_t n = write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a terminal that has gone takes nothing more
        bytes += n;
        length -= static_cast<size_t>(n);
    }
}

int PutToTerminal(int c) {
    return std::fputc(c, output);
}

void SendString(const char* text) {
    if (!text) return;
    tputs(text, 1, PutToTerminal);
    std::fflush(output);
}

void SendControl(const char* control, size_t length) {
    if (!output) return;
    std::fflush(output);
    while (length > 0) {
        ssize_t n = write(fileno(output), control, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        control += n;
        length -= static_cast<size_t>(n);
    }
}

namespace {

void WriteFrame() {
    WriteToTerminal(frame.Bytes.data(), frame.Length);
    frame.Length = 0;
    frame.Overflowed = false;
}

}  // namespace

// Before curses draws again, the terminal is given back as curses left it.
void HandOverToCurses() {
    if (!ownFrames || cursesDrew) return;
    painter.Release(frame);
    WriteFrame();
    cursesDrew = true;
    clearok(curscr, TRUE);
    shownCursor = CursorShape::Unknown;
}

namespace {

// A frame that sends nothing (the marked rows hold what the terminal shows) costs no write
// and does not count as a frame for the pace of the next.
void Paint() {
    if (!terminalOpen || suspended) return;
    if (resized) TakeNewSize();
    int64_t now = TheClock().Micros();
    waitingSince = -1;
    everPainted = true;
    VideoMemory& v = Video();
    RowSet rows = v.TakeChangedRows();
    paintedCursor = CursorOf(v);
    if (terminalColumns < ScreenColumns || terminalRows < ScreenRows) {
        ShowNotice();
        pacing.Painted(now);
        return;
    }
    noticeColumns = noticeRows = -1;
    if (!ownFrames) {
        if (PaintWithCurses(rows)) pacing.Painted(now);
        return;
    }
    if (cursesDrew) {
        std::fflush(output);  // what curses still holds goes first
        painter.Invalidate();
        cursesDrew = false;
    }
    if (bellPending) {
        frame.Add(strings.Bell);
        bellPending = false;
    }
    painter.Paint(v, rows, frame);
    if (frame.Length > 0) pacing.Painted(now);
    WriteFrame();
}

// Changed rows whose cells turn out as painted still cost a look at those rows; a cursor
// moved away and back, or a clock written with the time it shows, cost nothing.
bool SomethingToShow() {
    const VideoMemory& v = Video();
    return !everPainted || resized || bellPending || v.ChangedRows != 0 ||
           CursorOf(v) != paintedCursor;
}

struct LinuxDisplayImpl : Display {
    bool mouseWasReporting = false;  // switched off for the time the terminal is given back

    // A loop that never waits still shows its work: a change that is overdue is painted
    // here. Otherwise the idle wait paints, once the bytes at hand have been taken.
    void Present() override {
        if (!terminalOpen || suspended || !SomethingToShow()) return;
        if (waitingSince >= 0 && ++waitingChecks < ChecksPerClockRead) return;
        waitingChecks = 0;
        int64_t now = TheClock().RoughMicros();
        if (waitingSince < 0) waitingSince = now;
        if (everPainted && !resized && !pacing.OverdueInBusyLoop(now, waitingSince)) return;
        Paint();
    }
    void PresentNow() override { Paint(); }
    int64_t MicrosToNextFrame() override {
        if (!terminalOpen || suspended) return -1;
        int64_t due = pacing.NextFrameAt() - TheClock().Micros();
        if (SomethingToShow()) return everPainted && !resized && due > 0 ? due : 0;
        return due > 0 ? due : -1;
    }
    void Suspend() override {
        if (!terminalOpen || suspended) return;
        mouseWasReporting = mouseReporting.exchange(false);
        if (mouseWasReporting) SendControl(MouseOff, sizeof MouseOff - 1);
        GiveBackMeta();
        StopBracketedPaste();
        HandOverToCurses();
        ResetCursorStyle();
        shownCursor = CursorShape::Unknown;
        // The program's modes are the ones curses recorded when it set them, not whatever the
        // terminal has now: after a stop that was not asked for, the shell's may be there.
        endwin();
        suspended = true;
    }
    void Resume() override {
        if (!terminalOpen || !suspended) return;
        suspended = false;
        // Curses' refresh after endwin takes the terminal again as it first did (the alternate
        // screen, its modes) and clears it; the frame below then paints every cell.
        reset_prog_mode();
        clearok(curscr, TRUE);
        refresh();
        AskForMetaEscape();
        AskForBracketedPaste();
        if (mouseWasReporting) {
            mouseReporting = true;
            SendControl(MouseOn, sizeof MouseOn - 1);
        }
        resized = 1;  // the size may have changed meanwhile
        cursesDrew = true;
        shadowValid = false;
        Paint();
    }
    void Bell() override {
        if (terminalOpen && !suspended) bellPending = true;
    }
};

LinuxDisplayImpl display;

// The terminal named by TERM, checked before curses takes it: false with the reason.
// paintsOwnFrames: it has what LookUpStrings needs.
bool CheckTerminalType(bool& paintsOwnFrames) {
    const char* term = std::getenv("TERM");
    if (!term || !*term) {
        std::snprintf(refusal, sizeof refusal, "unknown terminal type (TERM is not set)");
        return false;
    }
    int error = 0;
    if (setupterm(term, fileno(output), &error) != OK) {
        std::snprintf(refusal, sizeof refusal, "unknown terminal type \"%.100s\"", term);
        return false;
    }
    // Looked at without Capability: its copies are kept by the string's address, and these
    // strings go with the description.
    auto has = [](const char* name) {
        char* value = tigetstr(const_cast<char*>(name));
        return value && value != reinterpret_cast<char*>(-1);
    };
    bool addressable = has("cup");
    paintsOwnFrames = addressable && has("csr") && has("clear") && has("sgr0");
    del_curterm(cur_term);
    if (!addressable) {
        std::snprintf(refusal, sizeof refusal,
                      "the terminal type \"%.80s\" cannot move the cursor to a place on the screen",
                      term);
        return false;
    }
    return true;
}

}  // namespace

}  // namespace linux_terminal

using namespace linux_terminal;

bool OpenLinuxTerminal() {
    if (terminalOpen) return true;
    std::snprintf(refusal, sizeof refusal, "standard input is not a terminal");
    if (!isatty(STDIN_FILENO)) return false;
    output = isatty(STDOUT_FILENO) ? stdout : std::fopen("/dev/tty", "w");
    if (!output) return false;
    outputFd = fileno(output);
    bool paintsOwnFrames = false;
    if (!CheckTerminalType(paintsOwnFrames)) return false;

    std::setlocale(LC_CTYPE, "");
    utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (!utf8) {
        // No locale set at all usually means a container under a UTF-8 terminal.
        const char* name = std::setlocale(LC_CTYPE, nullptr);
        if (name && (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0) &&
            std::setlocale(LC_CTYPE, "C.UTF-8"))
            utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    }

    // Curses takes its size from LINES and COLUMNS where they are set: a user's own choice
    // is left to it, else it is told of a single cell while the program paints its frames.
    cursesSized = !paintsOwnFrames || std::getenv("LINES") || std::getenv("COLUMNS") ||
                  !ReadTerminalSize(terminalRows, terminalColumns);
    if (!cursesSized) {
        setenv("LINES", "1", 1);
        setenv("COLUMNS", "1", 1);
    }
    SCREEN* screen = newterm(nullptr, output, stdin);
    if (!cursesSized) {
        unsetenv("LINES");
        unsetenv("COLUMNS");
    }
    if (!screen) {
        std::snprintf(refusal, sizeof refusal, "unknown terminal type \"%.100s\"",
                      std::getenv("TERM"));
        return false;
    }
    if (cursesSized) {
        terminalRows = LINES;
        terminalColumns = COLS;
    }
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE);
    intrflush(stdscr, FALSE);
    SetUpColours();

    const char* ss = Capability("Ss");
    const char* se = Capability("Se");
    const char* term = std::getenv("TERM");
    cursorStyle = nullptr;
    cursorStyleReset = nullptr;
    if (ss) {
        cursorStyle = ss;
        cursorStyleReset = se;
    } else if (term &&
               (std::strncmp(term, "xterm", 5) == 0 || std::strncmp(term, "tmux", 4) == 0)) {
        // xterm and tmux know DECSCUSR even where their description leaves it out.
        cursorStyle = "\033[%p1%d q";
        cursorStyleReset = "\033[0 q";
    }
    ownFrames = LookUpStrings();
    if (!ownFrames) SizeCurses();
    painter.Start(&strings);
    cursesDrew = true;
    bellPending = false;

    struct sigaction action {};
    action.sa_handler = OnResize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, nullptr);

    inputFd = STDIN_FILENO;
    inputGone = false;
    decoder.Reset();
    shadowValid = false;
    shownCursor = CursorShape::Unknown;
    shownX = shownY = -1;
    noticeColumns = noticeRows = -1;
    everPainted = false;
    pacing.Reset();
    suspended = false;
    terminalOpen = true;
    clear();
    metaEscapeAsked = term && std::strncmp(term, "xterm", 5) == 0;
    AskForMetaEscape();
    bracketedPasteAsked = TerminalKnowsBracketedPaste();
    AskForBracketedPaste();
    return true;
}

const char* TerminalRefusal() {
    return refusal;
}

void CloseLinuxTerminal() {
    if (!terminalOpen.exchange(false)) return;
    StopMouseReports();
    if (suspended) return;  // already given back
    GiveBackMeta();
    StopBracketedPaste();
    HandOverToCurses();
    ResetCursorStyle();
    curs_set(1);
    endwin();
}

Display& LinuxDisplay() {
    return display;
}
