// src/host/linux_terminal.cpp — the user's terminal on Linux: video memory painted with curses,
// keys decoded from the terminal's input bytes
//
// curses.h is included here and nowhere else: its macros (OK, ERR, clear, refresh) must not
// meet the rest of the program.
#include "host/linux_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "host/idle.h"
#include "host/key_decoder.h"
#include "screen/cp437.h"
#include "screen/video.h"

namespace {

constexpr int64_t FrameMicros = 16000;  // at most about 60 pictures a second

enum class Colours { None, Eight, Sixteen };
enum class CursorMode { Unknown, Hidden, Underline, Block };

std::atomic<bool> terminalOpen{false};
volatile std::sig_atomic_t resized = 0;
bool suspended = false;
FILE* output = nullptr;
int inputFd = -1;
bool inputGone = false;
Colours colours = Colours::None;
bool utf8 = false;
const char* cursorStyle = nullptr;  // the terminal's DECSCUSR, when it has one
const char* cursorStyleReset = nullptr;
KeyDecoder decoder;

std::array<Cell, ScreenColumns * ScreenRows> shadow{};
bool shadowValid = false;
int shownX = -1, shownY = -1;
CursorMode shownCursor = CursorMode::Unknown;
int noticeColumns = -1, noticeRows = -1;  // the size the notice was drawn for
int64_t lastPaint = 0;
uint32_t paintedGeneration = 0;
constexpr int64_t InputCheckMicros = 1000;
int64_t lastInputCheck = INT64_MIN / 2;
bool everPainted = false;

// PC colour numbers (blue before red) to curses colour numbers (red before blue).
constexpr short CursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

void OnResize(int) {
    resized = 1;
}

// The colour pair of a foreground and background. Pair 0 is the terminal's own light grey on
// black, so that terminals with only 64 pairs still have every combination.
short PairOf(int fore, int back) {
    if (colours == Colours::Sixteen) return static_cast<short>(back * 16 + (fore ^ 7));
    return static_cast<short>(back * 8 + ((fore & 7) ^ 7));
}

void SetUpColours() {
    colours = Colours::None;
    if (!has_colors() || start_color() == ERR) return;
    if (COLORS >= 16 && COLOR_PAIRS >= 128)
        colours = Colours::Sixteen;
    else if (COLORS >= 8 && COLOR_PAIRS >= 64)
        colours = Colours::Eight;
    else
        return;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    int fores = colours == Colours::Sixteen ? 16 : 8;
    for (int back = 0; back < 8; ++back) {
        for (int fore = 0; fore < fores; ++fore) {
            short pair = PairOf(fore, back);
            if (pair == 0) continue;
            short f = static_cast<short>(CursesColour[fore & 7] + (fore & 8));
            init_pair(pair, f, CursesColour[back]);
        }
    }
}

// A cell's character and colours as curses draws them. The top bit of the attribute blinks, as
// on the PC's colour cards.
void CellToCchar(const Cell& cell, cchar_t& out) {
    int fore = cell.Attr & 15, back = (cell.Attr >> 4) & 7;
    attr_t attrs = A_NORMAL;
    short pair = 0;
    if (cell.Attr & 0x80) attrs |= A_BLINK;
    switch (colours) {
        case Colours::Sixteen:
            pair = PairOf(fore, back);
            break;
        case Colours::Eight:
            pair = PairOf(fore, back);
            if (fore & 8) attrs |= A_BOLD;
            break;
        case Colours::None:
            if (back != 0) attrs |= A_REVERSE;
            if (fore & 8) attrs |= A_BOLD;
            break;
    }
    wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.Char)), 0};
    if (!utf8) {
        // A terminal without UTF-8 gets look-alikes: lines, corners and shades in ASCII.
        char32_t u = static_cast<char32_t>(glyph[0]);
        if (u < 0x7F)
            glyph[0] = static_cast<wchar_t>(u);
        else if (u == U'─')
            glyph[0] = L'-';
        else if (u == U'═')
            glyph[0] = L'=';
        else if (u == U'│' || u == U'║')
            glyph[0] = L'|';
        else if (u >= 0x2500 && u <= 0x257F)
            glyph[0] = L'+';
        else if (u >= 0x2580 && u <= 0x259F)
            glyph[0] = L'#';
        else if (u == U'·' || u == U'∙' || u == U'•')
            glyph[0] = L'.';
        else
            glyph[0] = cell.Char == 255 ? L' ' : L'?';
    }
    setcchar(&out, glyph, attrs, pair, nullptr);
}

void ShowCursorMode(CursorMode mode) {
    if (mode == shownCursor) return;
    shownCursor = mode;
    if (mode == CursorMode::Hidden) {
        curs_set(0);
        return;
    }
    if (cursorStyle) {
        curs_set(1);
        putp(tiparm(cursorStyle, mode == CursorMode::Block ? 2 : 4));
    } else {
        curs_set(mode == CursorMode::Block ? 2 : 1);
    }
}

void ResetCursorStyle() {
    if (cursorStyleReset) putp(cursorStyleReset);
}

void TakeNewSize() {
    resized = 0;
    winsize size{};
    if (ioctl(fileno(output), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resize_term(size.ws_row, size.ws_col);
    clearok(curscr, TRUE);
    shadowValid = false;
    noticeColumns = noticeRows = -1;
}

void ShowNotice() {
    if (noticeColumns == COLS && noticeRows == LINES) return;
    noticeColumns = COLS;
    noticeRows = LINES;
    shadowValid = false;
    char first[64], second[64];
    std::snprintf(first, sizeof first, "TIDEMARK needs a terminal of at least %d x %d;",
                  ScreenColumns, ScreenRows);
    std::snprintf(second, sizeof second, "this one is %d x %d", COLS, LINES);
    char whole[128];
    std::snprintf(whole, sizeof whole, "%s %s", first, second);
    attrset(A_NORMAL);
    color_set(0, nullptr);
    erase();
    auto centred = [](int row, const char* text) {
        int length = static_cast<int>(std::strlen(text));
        int column = length < COLS ? (COLS - length) / 2 : 0;
        mvaddnstr(row, column, text, COLS);
    };
    if (static_cast<int>(std::strlen(whole)) <= COLS) {
        centred(LINES / 2, whole);
    } else {
        centred(LINES > 1 ? LINES / 2 - 1 : 0, first);
        if (LINES > 1) centred(LINES / 2, second);
    }
    ShowCursorMode(CursorMode::Hidden);
    refresh();
}

void Paint() {
    if (!terminalOpen || suspended) return;
    if (resized) TakeNewSize();
    lastPaint = TheClock().Micros();
    everPainted = true;
    paintedGeneration = Video().Generation;
    if (COLS < ScreenColumns || LINES < ScreenRows) {
        ShowNotice();
        return;
    }
    noticeColumns = noticeRows = -1;
    const VideoMemory& v = Video();
    bool changed = false;
    cchar_t cc;
    for (int y = 1; y <= ScreenRows; ++y) {
        for (int x = 1; x <= ScreenColumns; ++x) {
            const Cell& cell = v.At(x, y);
            Cell& old = shadow[static_cast<size_t>((y - 1) * ScreenColumns + (x - 1))];
            if (shadowValid && old.Char == cell.Char && old.Attr == cell.Attr) continue;
            old = cell;
            CellToCchar(cell, cc);
            mvadd_wch(y - 1, x - 1, &cc);
            changed = true;
        }
    }
    shadowValid = true;
    // The PC hid the cursor when it stood off the screen or its start line lay below its end.
    bool visible = v.CursorX >= 1 && v.CursorX <= ScreenColumns && v.CursorY >= 1 &&
                   v.CursorY <= ScreenRows && v.CursorTop <= v.CursorBottom && v.CursorTop < 32;
    CursorMode mode = !visible                            ? CursorMode::Hidden
                      : v.CursorBottom - v.CursorTop >= 2 ? CursorMode::Block
                                                          : CursorMode::Underline;
    if (mode != shownCursor) changed = true;
    ShowCursorMode(mode);
    if (visible && (v.CursorX != shownX || v.CursorY != shownY)) changed = true;
    if (!changed) return;
    shownX = v.CursorX;
    shownY = v.CursorY;
    if (visible) move(v.CursorY - 1, v.CursorX - 1);
    refresh();
}

struct LinuxDisplayImpl : Display {
    void Present() override {
        if (everPainted && !resized && TheClock().Micros() - lastPaint < FrameMicros) return;
        Paint();
    }
    void PresentNow() override { Paint(); }
    int64_t MicrosToNextFrame() override {
        if (!terminalOpen || suspended) return -1;
        if (everPainted && !resized && Video().Generation == paintedGeneration) return -1;
        int64_t due = lastPaint + FrameMicros - TheClock().Micros();
        return due > 0 ? due : 0;
    }
    void Suspend() override {
        if (!terminalOpen || suspended) return;
        ResetCursorStyle();
        shownCursor = CursorMode::Unknown;
        def_prog_mode();
        endwin();
        suspended = true;
    }
    void Resume() override {
        if (!terminalOpen || !suspended) return;
        suspended = false;
        reset_prog_mode();
        resized = 1;  // the size may have changed meanwhile
        Paint();
    }
    void Bell() override {
        if (terminalOpen && !suspended) beep();
    }
};

struct LinuxKeyboardImpl : Keyboard {
    // The idle wait reads the terminal whenever it has input; a busy main loop asks it at most
    // once a millisecond, so that a burst of received text costs no system call a character.
    bool KeyPressed() override {
        int64_t now = TheClock().Micros();
        if (decoder.HasKey()) return true;
        if (now - lastInputCheck >= InputCheckMicros) {
            lastInputCheck = now;
            TerminalInputReady();
        } else {
            decoder.Expire(now);
        }
        return decoder.HasKey();
    }
    uint8_t ReadKey() override {
        while (!KeyPressed()) WaitForEvents();
        return decoder.Take();
    }
};

LinuxDisplayImpl display;
LinuxKeyboardImpl keyboard;

// The mouse. Reports are switched on only while the key reader waits for a key, so that the
// rest of the time the user's terminal keeps its own text selection; reports still on the way
// when they were switched off are dropped.
std::atomic<bool> mouseReporting{false};
// Every movement where the terminal has it, else buttons and drags; SGR coordinates.
constexpr char MouseOn[] = "\033[?1000h\033[?1002h\033[?1003h\033[?1006h";
constexpr char MouseOff[] = "\033[?1006l\033[?1003l\033[?1002l\033[?1000l";

// Written with write(2), so that the exit path of a signal can switch them off too.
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

// Terminals known to speak xterm's SGR mouse form; tmux also under a TERM of screen.
bool TerminalKnowsMouse() {
    const char* term = std::getenv("TERM");
    if (!term) return false;
    for (const char* prefix : {"xterm", "tmux", "rxvt-unicode", "alacritty", "foot"})
        if (std::strncmp(term, prefix, std::strlen(prefix)) == 0) return true;
    return std::strncmp(term, "screen", 6) == 0 && std::getenv("TMUX");
}

void StopMouseReports() {
    if (mouseReporting.exchange(false)) SendControl(MouseOff, sizeof MouseOff - 1);
}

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
            if (mouseReporting) return true;
        }
        return false;
    }
};

LinuxMouseImpl mouse;

}  // namespace

bool OpenLinuxTerminal() {
    if (terminalOpen) return true;
    if (!isatty(STDIN_FILENO)) return false;
    output = isatty(STDOUT_FILENO) ? stdout : std::fopen("/dev/tty", "w");
    if (!output) return false;

    std::setlocale(LC_CTYPE, "");
    utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (!utf8) {
        // No locale set at all usually means a container under a UTF-8 terminal.
        const char* name = std::setlocale(LC_CTYPE, nullptr);
        if (name && (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0) &&
            std::setlocale(LC_CTYPE, "C.UTF-8"))
            utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    }

    if (!newterm(nullptr, output, stdin)) return false;
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE);
    intrflush(stdscr, FALSE);
    SetUpColours();

    static char styleName[] = "Ss", resetName[] = "Se";
    const char* ss = tigetstr(styleName);
    const char* se = tigetstr(resetName);
    const char* term = std::getenv("TERM");
    cursorStyle = nullptr;
    cursorStyleReset = nullptr;
    if (ss && ss != reinterpret_cast<char*>(-1)) {
        cursorStyle = ss;
        if (se && se != reinterpret_cast<char*>(-1)) cursorStyleReset = se;
    } else if (term &&
               (std::strncmp(term, "xterm", 5) == 0 || std::strncmp(term, "tmux", 4) == 0)) {
        // xterm and tmux know DECSCUSR even where their description leaves it out.
        cursorStyle = "\033[%p1%d q";
        cursorStyleReset = "\033[0 q";
    }

    struct sigaction action {};
    action.sa_handler = OnResize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, nullptr);

    inputFd = STDIN_FILENO;
    inputGone = false;
    decoder.Reset();
    shadowValid = false;
    shownCursor = CursorMode::Unknown;
    shownX = shownY = -1;
    noticeColumns = noticeRows = -1;
    everPainted = false;
    suspended = false;
    terminalOpen = true;
    clear();
    return true;
}

void CloseLinuxTerminal() {
    if (!terminalOpen.exchange(false)) return;
    StopMouseReports();
    if (suspended) return;  // already given back
    ResetCursorStyle();
    curs_set(1);
    endwin();
}

Display& LinuxDisplay() {
    return display;
}
Keyboard& LinuxKeyboard() {
    return keyboard;
}
Mouse& LinuxMouse() {
    return mouse;
}

int TerminalInputFd() {
    return terminalOpen && !inputGone ? inputFd : -1;
}

void TerminalInputReady() {
    if (!terminalOpen) return;
    int64_t now = TheClock().Micros();
    while (!inputGone) {
        pollfd p{inputFd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) break;
        std::array<uint8_t, 256> bytes{};
        ssize_t n = read(inputFd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            inputGone = true;  // the terminal hung up: nothing more will come
            break;
        }
        for (ssize_t i = 0; i < n; ++i) decoder.Feed(bytes[static_cast<size_t>(i)], now);
    }
    decoder.Expire(now);
}

int64_t TerminalInputDeadline() {
    return terminalOpen ? decoder.Deadline() : -1;
}

namespace {

termios signalModes{};
bool signalModesKept = false;
int signalFd = -1;
char signalReset[256] = "";
std::size_t signalResetLength = 0;

void AppendSignalReset(const char* text) {
    if (!text || text == reinterpret_cast<char*>(-1)) return;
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
    static char sgr0[] = "sgr0", cnorm[] = "cnorm", rmkx[] = "rmkx", rmcup[] = "rmcup",
                csr[] = "csr";
    // A frame cut off by the signal may leave a scroll region: the whole screen scrolls again.
    const char* region = tigetstr(csr);
    if (region && region != reinterpret_cast<char*>(-1))
        AppendSignalReset(std::strncmp(region, "\033[", 2) == 0 ? "\033[r"
                                                                : tiparm(region, 0, LINES - 1));
    AppendSignalReset(tigetstr(sgr0));
    AppendSignalReset(cursorStyleReset);
    AppendSignalReset(tigetstr(cnorm));
    AppendSignalReset(tigetstr(rmkx));
    AppendSignalReset(tigetstr(rmcup));
}

void RestoreTerminalAfterSignal() {
    if (!terminalOpen.exchange(false)) return;
    if (signalFd >= 0 && !suspended) {
        if (mouseReporting.exchange(false)) WriteAllAfterSignal(MouseOff, sizeof MouseOff - 1);
        WriteAllAfterSignal(signalReset, signalResetLength);
    }
    if (signalModesKept) tcsetattr(STDIN_FILENO, TCSANOW, &signalModes);
}
