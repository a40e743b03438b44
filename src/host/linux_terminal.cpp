// src/host/linux_terminal.cpp — the user's terminal on Linux: video memory painted in frames of
// the terminal's own strings, keys decoded from the terminal's input bytes
//
// curses.h is included here and nowhere else: its macros (OK, ERR, clear, refresh) must not
// meet the rest of the program. Curses takes the terminal, follows its size, gives it back for
// a shell and draws the size notice; it also paints on a terminal that has no scroll region.
// Everywhere else a frame is painted by FramePainter from the terminfo strings looked up once
// here, and reaches the terminal in one write: curses writes a frame in pieces and brackets
// every refresh with signal calls.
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

#include "host/frame_pacing.h"
#include "host/frame_painter.h"
#include "host/host.h"
#include "host/idle.h"
#include "host/key_decoder.h"
#include "host/terminfo_padding.h"
#include "screen/cp437.h"
#include "screen/video.h"

// Last: its macros (lines, columns, bell) name the terminal's capabilities.
#include <term.h>

namespace {

constexpr int64_t FrameMicros = FramePacing::FrameMicros;
// Each byte read from the terminal can become at most this many key bytes (an Escape prefix
// that turns out to be none, then the key): the terminal is read only as far as the key queue
// can take, the rest waits in the kernel.
constexpr int KeyBytesPerByte = 3;
constexpr int KeyBytesPending = 8;  // what a half-read sequence may still give

enum class Colours { None, Eight, Sixteen };
enum class CursorMode { Unknown, Hidden, Underline, Block };

std::atomic<bool> terminalOpen{false};
volatile std::sig_atomic_t resized = 0;
bool suspended = false;
FILE* output = nullptr;
int outputFd = -1;  // the descriptor of output, for the frames' writes
int inputFd = -1;
bool inputGone = false;
Colours colours = Colours::None;
bool utf8 = false;
const char* cursorStyle = nullptr;  // the terminal's DECSCUSR, when it has one
const char* cursorStyleReset = nullptr;
char refusal[160] = "standard input is not a terminal";
KeyDecoder decoder;

TerminalStrings strings;
FramePainter painter;
FrameBuffer frame;
bool ownFrames = false;  // frames painted from the terminal's strings, not by curses
// The terminal's size. Where the program paints its own frames curses draws nothing but the
// size notice, so it is started with windows of a single cell (its three screen-sized
// windows would keep about 170 KB that are never painted through) and sized to the terminal
// only when the notice needs them.
int terminalRows = 0, terminalColumns = 0;
bool cursesSized = true;   // curses' windows follow the terminal's size
bool cursesDrew = true;    // curses has drawn since the painter's last frame
bool bellPending = false;  // rings with the next frame

// For curses: the cells it was last given.
std::array<Cell, ScreenColumns * ScreenRows> shadow{};
bool shadowValid = false;
int shownX = -1, shownY = -1;
CursorMode shownCursor = CursorMode::Unknown;
int noticeColumns = -1, noticeRows = -1;  // the size the notice was drawn for
FramePacing pacing;
int64_t waitingSince = -1;
// The checks a busy loop makes on every pass look at the clock once in this many passes.
constexpr int ChecksPerClockRead = 16;
int waitingChecks = 0,
    quietKeyChecks = 0;  // when a change not yet painted was first seen; -1: none waits
// The cursor as the last frame left it: a cursor that moved shows in a frame of its own.
struct CursorPlace {
    int X, Y, Top, Bottom;
    bool operator==(const CursorPlace&) const = default;
};
CursorPlace paintedCursor{};
CursorPlace CursorOf(const VideoMemory& v) {
    return {v.CursorX, v.CursorY, v.CursorTop, v.CursorBottom};
}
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

// The glyph of a CP437 code: its Unicode character, or on a terminal without UTF-8 an ASCII
// look-alike (lines, corners and shades).
wchar_t GlyphOf(uint8_t code) {
    char32_t u = Cp437ToUnicode(code);
    if (utf8 || u < 0x7F) return static_cast<wchar_t>(u);
    if (u == U'─') return L'-';
    if (u == U'═') return L'=';
    if (u == U'│' || u == U'║') return L'|';
    if (u >= 0x2500 && u <= 0x257F) return L'+';
    if (u >= 0x2580 && u <= 0x259F) return L'#';
    if (u == U'·' || u == U'∙' || u == U'•') return L'.';
    return code == 255 ? L' ' : L'?';
}

// What an attribute byte shows as: the top bit blinks, as on the PC's colour cards; bright
// colours are bold where the terminal has only eight; without colours a coloured background
// is reverse video. Light grey on black is the terminal's own colours (curses' pair 0).
struct Look {
    short Fore, Back;  // curses colour numbers; -1: the terminal's own
    bool Blink, Bold, Reverse;
};
Look LookOf(uint8_t attr) {
    int fore = attr & 15, back = (attr >> 4) & 7;
    Look look{-1, -1, (attr & 0x80) != 0, false, false};
    switch (colours) {
        case Colours::Sixteen:
            look.Fore = static_cast<short>(CursesColour[fore & 7] + (fore & 8));
            look.Back = CursesColour[back];
            break;
        case Colours::Eight:
            look.Fore = CursesColour[fore & 7];
            look.Back = CursesColour[back];
            look.Bold = (fore & 8) != 0;
            break;
        case Colours::None:
            look.Reverse = back != 0;
            look.Bold = (fore & 8) != 0;
            return look;
    }
    if (PairOf(fore, back) == 0) look.Fore = look.Back = -1;
    return look;
}

// A cell's character and colours as curses draws them.
void CellToCchar(const Cell& cell, cchar_t& out) {
    Look look = LookOf(cell.Attr);
    attr_t attrs = A_NORMAL;
    if (look.Blink) attrs |= A_BLINK;
    if (look.Bold) attrs |= A_BOLD;
    if (look.Reverse) attrs |= A_REVERSE;
    short pair = colours == Colours::None ? 0 : PairOf(cell.Attr & 15, (cell.Attr >> 4) & 7);
    wchar_t glyph[2] = {GlyphOf(cell.Char), 0};
    setcchar(&out, glyph, attrs, pair, nullptr);
}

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

// Control strings go to the terminal the program draws on, whatever standard output is.
void SendString(const char* text) {
    if (!text) return;
    tputs(text, 1, PutToTerminal);
    std::fflush(output);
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
        SendString(tiparm(cursorStyle, mode == CursorMode::Block ? 2 : 4));
    } else {
        curs_set(mode == CursorMode::Block ? 2 : 1);
    }
}

void ResetCursorStyle() {
    if (cursorStyleReset) SendString(cursorStyleReset);
}

// Copies of the capabilities that ask for delays, without them. A terminal's strings are looked
// up when it is taken, so a small pool holds them for the program's life.
std::array<char, 4096> undelayedPool{};
size_t undelayedUsed = 0;
struct Undelayed {
    const char* From;
    const char* Copy;
};
std::array<Undelayed, 64> undelayed{};
size_t undelayedCount = 0;

const char* WithoutDelays(const char* text) {
    if (!std::strstr(text, "$<")) return text;
    for (size_t i = 0; i < undelayedCount; ++i)
        if (undelayed[i].From == text) return undelayed[i].Copy;
    size_t room = undelayedPool.size() - undelayedUsed;
    if (undelayedCount == undelayed.size() || room <= std::strlen(text)) return text;
    char* copy = undelayedPool.data() + undelayedUsed;
    undelayedUsed += CopyWithoutDelays(text, copy, room) + 1;
    undelayed[undelayedCount++] = {text, copy};
    return copy;
}

// A capability string without its delays, or null when the terminal has none.
const char* Capability(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    return value && value != reinterpret_cast<char*>(-1) ? WithoutDelays(value) : nullptr;
}
bool Flag(const char* name) {
    return tigetflag(const_cast<char*>(name)) > 0;
}

const char* cupString = nullptr;
const char* csrString = nullptr;
bool ansiMoves = false;  // cup and csr are the ANSI ones: formatted here, without tiparm
const char* eraseLine = nullptr;

// "ESC [ a ; b final" with 1-based numbers, as the ANSI strings give them.
const char* AnsiPair(int a, int b, char final) {
    static char s[16];
    char* p = s;
    *p++ = '\033';
    *p++ = '[';
    for (int n : {a + 1, b + 1}) {
        if (n >= 100) *p++ = static_cast<char>('0' + n / 100);
        if (n >= 10) *p++ = static_cast<char>('0' + n / 10 % 10);
        *p++ = static_cast<char>('0' + n % 10);
        *p++ = ';';
    }
    p[-1] = final;
    *p = 0;
    return s;
}
const char* GotoCell(int row, int column) {
    return ansiMoves ? AnsiPair(row, column, 'H') : tiparm(cupString, row, column);
}
const char* SetRegion(int top, int bottom) {
    return ansiMoves ? AnsiPair(top, bottom, 'r') : tiparm(csrString, top, bottom);
}

void CopyShort(TerminalStrings::Short& to, const char* text) {
    to.Length = 0;
    for (; text && *text && to.Length < to.Bytes.size(); ++text) to.Bytes[to.Length++] = *text;
}
void AppendShort(TerminalStrings::Short& to, const char* text) {
    for (; text && *text && to.Length < to.Bytes.size(); ++text) to.Bytes[to.Length++] = *text;
}

void EncodeGlyph(TerminalStrings::Short& to, wchar_t glyph) {
    auto u = static_cast<uint32_t>(glyph);
    to.Length = 0;
    auto put = [&to](uint32_t b) { to.Bytes[to.Length++] = static_cast<char>(b); };
    if (!utf8 || u < 0x80) {
        put(u < 0x80 ? u : '?');
    } else if (u < 0x800) {
        put(0xC0 | u >> 6);
        put(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        put(0xE0 | u >> 12);
        put(0x80 | (u >> 6 & 0x3F));
        put(0x80 | (u & 0x3F));
    } else {
        put(0xF0 | u >> 18);
        put(0x80 | (u >> 12 & 0x3F));
        put(0x80 | (u >> 6 & 0x3F));
        put(0x80 | (u & 0x3F));
    }
}

// The terminal's strings, looked up once: false when it cannot scroll a region, which leaves
// the painting to curses.
bool LookUpStrings() {
    cupString = Capability("cup");
    csrString = Capability("csr");
    const char* clear = Capability("clear");
    const char* plain = Capability("sgr0");
    if (!cupString || !csrString || !clear || !plain) return false;
    ansiMoves = std::strcmp(cupString, "\033[%i%p1%d;%p2%dH") == 0 &&
                std::strcmp(csrString, "\033[%i%p1%d;%p2%dr") == 0;
    strings.Clear = clear;
    strings.Plain = plain;
    strings.Goto = GotoCell;
    strings.Region = SetRegion;
    const char* ind = Capability("ind");
    strings.ScrollUp = ind ? ind : "\n";
    eraseLine = Capability("el");
    strings.FillsInColour = Flag("bce");
    strings.EraseLine =
        eraseLine && strings.FillsInColour && terminalColumns == ScreenColumns ? eraseLine : "";
    const char* bel = Capability("bel");
    strings.Bell = bel ? bel : "\a";
    const char* civis = Capability("civis");
    const char* cnorm = Capability("cnorm");
    const char* cvvis = Capability("cvvis");
    strings.HideCursor = civis ? civis : "";
    strings.ShowCursor = cnorm ? cnorm : "";
    if (cursorStyle) {
        CopyShort(strings.UnderlineCursor, tiparm(cursorStyle, 4));
        CopyShort(strings.BlockCursor, tiparm(cursorStyle, 2));
    } else {
        CopyShort(strings.UnderlineCursor, "");
        CopyShort(strings.BlockCursor, cvvis);
    }
    strings.LastCellScrolls = Flag("am") && !Flag("xenl") && terminalRows == ScreenRows;
    strings.Rows = terminalRows;
    const char* setaf = Capability("setaf");
    const char* setab = Capability("setab");
    const char* bold = Capability("bold");
    const char* blink = Capability("blink");
    const char* rev = Capability("rev");
    const char* op = Capability("op");
    for (int a = 0; a < 256; ++a) {
        Look look = LookOf(static_cast<uint8_t>(a));
        TerminalStrings::Short& all = strings.Attr[static_cast<size_t>(a)];
        TerminalStrings::Short& only = strings.Colours[static_cast<size_t>(a)];
        CopyShort(all, plain);
        if (look.Blink) AppendShort(all, blink);
        if (look.Bold) AppendShort(all, bold);
        if (look.Reverse) AppendShort(all, rev);
        CopyShort(only, "");
        if (look.Fore >= 0 && setaf && setab) {
            AppendShort(only, tiparm(setaf, look.Fore));
            AppendShort(only, tiparm(setab, look.Back));
            for (uint8_t i = 0; i < only.Length && all.Length < all.Bytes.size(); ++i)
                all.Bytes[all.Length++] = only.Bytes[i];
        } else if (colours != Colours::None) {
            // Back to the terminal's own colours: the whole string where it has no "op".
            only = op ? TerminalStrings::Short{} : all;
            if (op) CopyShort(only, op);
        }
        strings.Modes[static_cast<size_t>(a)] =
            static_cast<uint8_t>(look.Blink | look.Bold << 1 | look.Reverse << 2);
    }
    for (int c = 0; c < 256; ++c)
        EncodeGlyph(strings.Glyph[static_cast<size_t>(c)], GlyphOf(static_cast<uint8_t>(c)));
    return true;
}

void WriteFrame() {
    WriteToTerminal(frame.Bytes.data(), frame.Length);
    frame.Length = 0;
    frame.Overflowed = false;
}

// Before curses draws again, the terminal is given back as curses left it.
void HandOverToCurses() {
    if (!ownFrames || cursesDrew) return;
    painter.Release(frame);
    WriteFrame();
    cursesDrew = true;
    clearok(curscr, TRUE);
    shownCursor = CursorMode::Unknown;
}

// The size the terminal reports; false when it reports none.
bool ReadTerminalSize(int& rowCount, int& columnCount) {
    winsize size{};
    if (ioctl(fileno(output), TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
        return false;
    rowCount = size.ws_row;
    columnCount = size.ws_col;
    return true;
}

void SizeCurses() {
    if (cursesSized) return;
    resize_term(terminalRows, terminalColumns);
    cursesSized = true;
}

void TakeNewSize() {
    resized = 0;
    if (ReadTerminalSize(terminalRows, terminalColumns) && cursesSized)
        resize_term(terminalRows, terminalColumns);
    if (cursesSized) {
        terminalRows = LINES;
        terminalColumns = COLS;
    }
    clearok(curscr, TRUE);
    shadowValid = false;
    noticeColumns = noticeRows = -1;
    strings.Rows = terminalRows;
    strings.LastCellScrolls = Flag("am") && !Flag("xenl") && terminalRows == ScreenRows;
    strings.EraseLine =
        ownFrames && eraseLine && strings.FillsInColour && terminalColumns == ScreenColumns
            ? eraseLine
            : "";
    painter.Invalidate();
}

void ShowNotice() {
    if (noticeColumns == terminalColumns && noticeRows == terminalRows) return;
    HandOverToCurses();
    SizeCurses();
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

// On a terminal without a scroll region curses paints the changed cells. Gives whether it
// sent anything.
bool PaintWithCurses(RowSet rows) {
    const VideoMemory& v = Video();
    bool changed = false;
    cchar_t cc;
    if (!shadowValid) rows = AllRows;
    for (int y = 1; y <= ScreenRows; ++y) {
        if (!(rows >> (y - 1) & 1)) continue;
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
    bool visible = v.CursorX >= 1 && v.CursorX <= ScreenColumns && v.CursorY >= 1 &&
                   v.CursorY <= ScreenRows && v.CursorTop <= v.CursorBottom && v.CursorTop < 32;
    CursorMode mode = !visible                            ? CursorMode::Hidden
                      : v.CursorBottom - v.CursorTop >= 2 ? CursorMode::Block
                                                          : CursorMode::Underline;
    if (mode != shownCursor) changed = true;
    ShowCursorMode(mode);
    if (visible && (v.CursorX != shownX || v.CursorY != shownY)) changed = true;
    if (bellPending) {
        bellPending = false;
        beep();
        changed = true;
    }
    if (!changed) return false;
    shownX = v.CursorX;
    shownY = v.CursorY;
    if (visible) move(v.CursorY - 1, v.CursorX - 1);
    refresh();
    return true;
}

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

// The mouse. Reports are switched on only while the key reader waits for a key, so that the
// rest of the time the user's terminal keeps its own text selection; reports still on the way
// when they were switched off are dropped.
std::atomic<bool> mouseReporting{false};
// Every movement where the terminal has it, else buttons and drags; SGR coordinates.
constexpr char MouseOn[] = "\033[?1000h\033[?1002h\033[?1003h\033[?1006h";
constexpr char MouseOff[] = "\033[?1006l\033[?1003l\033[?1002l\033[?1000l";

// xterm's Meta key sets the eighth bit unless told otherwise, and a UTF-8 xterm sends that as
// an accented letter: Alt-X comes as "ø", Alt-H as "è", which are characters to type. While the
// program has the terminal, xterm is asked to send Escape in front of the key instead (its
// metaSendsEscape), as tmux and the Linux console do; the terminal saves its own setting first
// and puts it back at every way out, so that the user's choice survives the program.
constexpr char MetaEscapeOn[] = "\033[?1036s\033[?1036h";
constexpr char MetaEscapeBack[] = "\033[?1036r";
bool metaEscapeAsked = false;  // the terminal is one to ask (TERM names an xterm)
std::atomic<bool> metaEscapeOn{false};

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

void AskForMetaEscape() {
    if (!metaEscapeAsked || metaEscapeOn.exchange(true)) return;
    SendControl(MetaEscapeOn, sizeof MetaEscapeOn - 1);
}

void GiveBackMeta() {
    if (metaEscapeOn.exchange(false)) SendControl(MetaEscapeBack, sizeof MetaEscapeBack - 1);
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
        HandOverToCurses();
        ResetCursorStyle();
        shownCursor = CursorMode::Unknown;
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

// Reads what the terminal has, as far as the key queue can take it.
void ReadTerminal(int64_t now) {
    int room = (decoder.Room() - KeyBytesPending) / KeyBytesPerByte;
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
    uint8_t ReadKey() override {
        while (!KeyPressed()) WaitForEvents();
        pacing.KeyTaken();
        return decoder.Take();
    }
};

LinuxDisplayImpl display;
LinuxKeyboardImpl keyboard;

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
            if (!mouseReporting) continue;
            pacing.KeyTaken();
            return true;
        }
        return false;
    }
};

LinuxMouseImpl mouse;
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
    shownCursor = CursorMode::Unknown;
    shownX = shownY = -1;
    noticeColumns = noticeRows = -1;
    everPainted = false;
    pacing.Reset();
    suspended = false;
    terminalOpen = true;
    clear();
    metaEscapeAsked = term && std::strncmp(term, "xterm", 5) == 0;
    AskForMetaEscape();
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
    HandOverToCurses();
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
    if (!terminalOpen || inputGone) return -1;
    // A full key queue leaves the terminal unread, and so out of the wait.
    return (decoder.Room() - KeyBytesPending) / KeyBytesPerByte > 0 ? inputFd : -1;
}

void TerminalInputPolled(bool readable, int64_t nowMicros) {
    if (!terminalOpen) return;
    lastInputCheck = nowMicros;
    if (readable)
        ReadTerminal(nowMicros);
    else
        decoder.Expire(nowMicros);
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
        WriteAllAfterSignal(signalReset, signalResetLength);
    }
    if (signalModesKept) tcsetattr(STDIN_FILENO, TCSANOW, &signalModes);
}
