// src/host/terminal/size_notice.cpp — the user's terminal's size as it changes, and the notice
// shown on one too small for the screen
#include <curses.h>
#include <sys/ioctl.h>

#include <cstdio>
#include <cstring>

#include "host/terminal/linux_terminal_parts.h"

// Last: its macros (lines, columns, bell) name the terminal's capabilities.
#include <term.h>

namespace linux_terminal {

volatile std::sig_atomic_t resized = 0;
int noticeColumns = -1, noticeRows = -1;
int terminalRows = 0, terminalColumns = 0;
bool cursesSized = true;

void OnResize(int) {
    resized = 1;
}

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
    ShowCursorShape(CursorShape::Hidden);
    refresh();
}

}  // namespace linux_terminal
