// src/host/terminal/linux_terminal.cpp — the user's terminal on Linux: taken and given back, and
// the display on which the video memory is painted in frames
//
// curses.h is included by the terminal's own .cpp files and by no header: its macros (OK, ERR,
// clear, refresh) must not meet the rest of the program.
#include "host/terminal/linux_terminal.h"

#include <curses.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "host/terminal/capabilities.h"
#include "host/video.h"

// Last: its macros (lines, columns, bell) name the terminal's capabilities.
#include <term.h>

// A frame that sends nothing (the marked rows hold what the terminal shows) costs no write
// and does not count as a frame for the pace of the next.
void LinuxTerminal::Paint() {
    if (!output_.Open() || output_.Suspended()) return;
    if (size_.Resized()) size_.TakeNewSize();
    int64_t now = TheClock().Micros();
    waitingSince_ = -1;
    everPainted_ = true;
    VideoMemory& v = Video();
    RowSet rows = v.TakeChangedRows();
    paintedCursor_ = CursorOf(v);
    if (size_.TooSmall()) {
        size_.ShowNotice();
        output_.Pacing().Painted(now);
        return;
    }
    size_.NoticeGone();
    output_.Paint(v, rows, now);
}

// Changed rows whose cells turn out as painted still cost a look at those rows; a cursor
// moved away and back, or a clock written with the time it shows, cost nothing.
bool LinuxTerminal::SomethingToShow() const {
    const VideoMemory& v = Video();
    return !everPainted_ || size_.Resized() || output_.BellPending() || v.ChangedRows != 0 ||
           CursorOf(v) != paintedCursor_;
}

// A loop that never waits still shows its work: a change that is overdue is painted here.
// Otherwise the idle wait paints, once the bytes at hand have been taken.
void LinuxTerminal::Present() {
    if (!output_.Open() || output_.Suspended() || !SomethingToShow()) return;
    if (waitingSince_ >= 0 && ++waitingChecks_ < TerminalOutput::ChecksPerClockRead) return;
    waitingChecks_ = 0;
    int64_t now = TheClock().RoughMicros();
    if (waitingSince_ < 0) waitingSince_ = now;
    if (everPainted_ && !size_.Resized() && !output_.Pacing().OverdueInBusyLoop(now, waitingSince_))
        return;
    Paint();
}

int64_t LinuxTerminal::MicrosToNextFrame() {
    if (!output_.Open() || output_.Suspended()) return -1;
    int64_t due = output_.Pacing().NextFrameAt() - TheClock().Micros();
    if (SomethingToShow()) return everPainted_ && !size_.Resized() && due > 0 ? due : 0;
    return due > 0 ? due : -1;
}

void LinuxTerminal::Suspend() {
    if (!output_.Open() || output_.Suspended()) return;
    input_.GiveBack();
    output_.HandOverToCurses();
    output_.ResetCursorStyle();
    output_.ForgetCursorShape();
    // The program's modes are the ones curses recorded when it set them, not whatever the
    // terminal has now: after a stop that was not asked for, the shell's may be there.
    EndCurses();
    output_.SetSuspended(true);
}

void LinuxTerminal::Resume() {
    if (!output_.Open() || !output_.Suspended()) return;
    output_.SetSuspended(false);
    // Curses' refresh after endwin takes the terminal again as it first did (the alternate
    // screen, its modes) and clears it; the frame below then paints every cell.
    reset_prog_mode();
    clearok(curscr, TRUE);
    refresh();
    input_.TakeBack();
    size_.MarkResized();  // the size may have changed meanwhile
    output_.CursesRepainted();
    Paint();
}

void LinuxTerminal::Bell() {
    if (output_.Open() && !output_.Suspended()) output_.Bell();
}

// The terminal named by TERM, checked before curses takes it: false with the reason.
// paintsOwnFrames: it has what LookUpStrings needs.
bool LinuxTerminal::CheckTerminalType(bool& paintsOwnFrames) {
    const char* term = std::getenv("TERM");
    if (!term || !*term) {
        std::snprintf(refusal_, sizeof refusal_, "unknown terminal type (TERM is not set)");
        return false;
    }
    int error = 0;
    if (setupterm(term, output_.Fd(), &error) != OK) {
        std::snprintf(refusal_, sizeof refusal_, "unknown terminal type \"%.100s\"", term);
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
        std::snprintf(refusal_, sizeof refusal_,
                      "the terminal type \"%.80s\" cannot move the cursor to a place on the screen",
                      term);
        return false;
    }
    return true;
}

bool LinuxTerminal::Open() {
    if (output_.Open()) return true;
    std::snprintf(refusal_, sizeof refusal_, "standard input is not a terminal");
    if (!isatty(STDIN_FILENO)) return false;
    if (!output_.Attach()) return false;
    bool paintsOwnFrames = false;
    if (!CheckTerminalType(paintsOwnFrames)) return false;
    output_.FindCharacterSet();

    // Curses takes its size from LINES and COLUMNS where they are set: a user's own choice
    // is left to it, else it is told of a single cell while the program paints its frames.
    bool singleCell = size_.Measure(paintsOwnFrames);
    if (singleCell) {
        setenv("LINES", "1", 1);
        setenv("COLUMNS", "1", 1);
    }
    SCREEN* screen = newterm(nullptr, output_.Stream(), stdin);
    if (singleCell) {
        unsetenv("LINES");
        unsetenv("COLUMNS");
    }
    if (!screen) {
        std::snprintf(refusal_, sizeof refusal_, "unknown terminal type \"%.100s\"",
                      std::getenv("TERM"));
        return false;
    }
    size_.CursesStarted();
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE);
    intrflush(stdscr, FALSE);
    output_.SetUpColours();

    const char* term = std::getenv("TERM");
    output_.ChooseCursorStyle(term);
    if (!output_.LookUpStrings(size_.Rows(), size_.Columns())) size_.SizeCurses();
    size_.Watch();
    everPainted_ = false;
    output_.Start();
    clear();
    input_.Start(STDIN_FILENO, term);
    return true;
}

void LinuxTerminal::Close() {
    if (!output_.Close()) return;
    input_.StopMouseReports();
    if (output_.Suspended()) return;  // already given back
    input_.GiveBackModes();
    output_.HandOverToCurses();
    output_.ResetCursorStyle();
    curs_set(1);
    EndCurses();
}

// Curses' end clears its last row; on windows of a single cell that cell is the screen's lower
// right corner, which it writes by inserting a character in front of it, with what it takes
// for the cell before (memory that is no cell): sized to the terminal, it clears the row.
void LinuxTerminal::EndCurses() {
    size_.SizeCurses();
    endwin();
}
