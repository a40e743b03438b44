// src/host/terminal/linux_terminal_parts.h — what the parts of the Linux terminal share: the
// terminal taken (linux_terminal.cpp, with the frames), its strings from terminfo, the curses
// painter, the keys and the mouse, the size notice and the reset after a signal. For those files
// only; curses.h stays out of it.
#pragma once

#include <array>
#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "host/cursor_shape.h"
#include "host/terminal/frame_pacing.h"
#include "host/terminal/frame_painter.h"
#include "host/terminal/key_decoder.h"
#include "host/video.h"

namespace linux_terminal {

// The terminal as taken (linux_terminal.cpp).
extern std::atomic<bool> terminalOpen;
extern bool suspended;
extern FILE* output;
extern int outputFd;  // the descriptor of output, for the frames' writes
extern bool utf8;
extern const char* cursorStyle;  // the terminal's DECSCUSR, when it has one
extern const char* cursorStyleReset;
void WriteToTerminal(const char* bytes, size_t length);
// Control strings go to the terminal the program draws on, whatever standard output is.
void SendString(const char* text);
// Written with write(2), so that the exit path of a signal can switch them off too.
void SendControl(const char* control, size_t length);

// The frames (linux_terminal.cpp).
extern TerminalStrings strings;
extern FramePainter painter;
extern bool ownFrames;    // frames painted from the terminal's strings, not by curses
extern bool cursesDrew;   // curses has drawn since the painter's last frame
extern bool bellPending;  // rings with the next frame
extern bool everPainted;
extern FramePacing pacing;
// The checks a busy loop makes on every pass look at the clock once in this many passes.
constexpr int ChecksPerClockRead = 16;
// Before curses draws again, the terminal is given back as curses left it.
void HandOverToCurses();

// The curses painter and the looks of the cells (curses_painter.cpp).
enum class Colours { None, Eight, Sixteen };
extern Colours colours;
extern bool shadowValid;  // the cells curses was last given are known
extern int shownX, shownY;
extern CursorShape shownCursor;
void SetUpColours();
wchar_t GlyphOf(uint8_t code);
struct Look {
    short Fore, Back;  // curses colour numbers; -1: the terminal's own
    bool Blink, Bold, Reverse;
};
Look LookOf(uint8_t attr);
void ShowCursorShape(CursorShape shape);
void ResetCursorStyle();
// Paints the rows given (all of them when curses' picture is not known); gives whether it
// sent anything.
bool PaintWithCurses(RowSet rows);

// The terminal's strings from terminfo (terminal_strings.cpp).
extern const char* eraseLine;
// A capability string without its delays, or null when the terminal has none.
const char* Capability(const char* name);
bool Flag(const char* name);
bool LookUpStrings();

// The size and the notice of a terminal too small (size_notice.cpp).
extern volatile std::sig_atomic_t resized;
extern int noticeColumns, noticeRows;  // the size the notice was drawn for
// The terminal's size. Where the program paints its own frames curses draws nothing but the
// size notice, so it is started with windows of a single cell (its three screen-sized
// windows would keep about 170 KB that are never painted through) and sized to the terminal
// only when the notice needs them.
extern int terminalRows, terminalColumns;
extern bool cursesSized;  // curses' windows follow the terminal's size
// The size the terminal reports; false when it reports none.
bool ReadTerminalSize(int& rowCount, int& columnCount);
void SizeCurses();
void OnResize(int);
void TakeNewSize();
void ShowNotice();

// The keys and the mouse (terminal_input.cpp).
extern int inputFd;
extern bool inputGone;
extern KeyDecoder decoder;
extern std::atomic<bool> mouseReporting;
// Every movement where the terminal has it, else buttons and drags; SGR coordinates.
inline constexpr char MouseOn[] = "\033[?1000h\033[?1002h\033[?1003h\033[?1006h";
inline constexpr char MouseOff[] = "\033[?1006l\033[?1003l\033[?1002l\033[?1000l";
inline constexpr char MetaEscapeBack[] = "\033[?1036r";
extern bool metaEscapeAsked;  // the terminal is one to ask (TERM names an xterm)
extern std::atomic<bool> metaEscapeOn;
void AskForMetaEscape();
void GiveBackMeta();
void StopMouseReports();
bool TerminalKnowsMouse();
inline constexpr char BracketedPasteOn[] = "\033[?2004h";
inline constexpr char BracketedPasteOff[] = "\033[?2004l";
extern bool bracketedPasteAsked;  // the terminal is one that marks a paste when asked
extern std::atomic<bool> bracketedPasteOn;
bool TerminalKnowsBracketedPaste();
void AskForBracketedPaste();
void StopBracketedPaste();

}  // namespace linux_terminal
