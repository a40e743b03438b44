// src/host/terminal/size_notice.cpp — the user's terminal's size as it changes, and the notice
// shown on one too small for the screen
#include "host/terminal/size_notice.h"

#include <curses.h>
#include <sys/ioctl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Last: its macros (lines, columns, bell) name the terminal's capabilities.
#include <term.h>

namespace {

SizeNotice* watched = nullptr;  // the one SIGWINCH tells

}  // namespace

// The handler only sets the flag; the ioctl and the curses calls, which do not belong in a signal
// handler, wait for TakeNewSize.
void SizeNotice::OnResize(int) {
    if (watched) watched->resized_ = 1;
}

bool SizeNotice::ReadSize(int& rowCount, int& columnCount) const {
    winsize size{};
    // A size with a zero in it counts as none reported, and the caller's values stay untouched.
    if (ioctl(output_.Fd(), TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
        return false;
    rowCount = size.ws_row;
    columnCount = size.ws_col;
    return true;
}

bool SizeNotice::Measure(bool paintsOwnFrames) {
    // ReadSize comes last, so it fills rows_ and columns_ only when curses is not to be sized from
    // the start; otherwise CursesStarted fills them.
    cursesSized_ = !paintsOwnFrames || std::getenv("LINES") || std::getenv("COLUMNS") ||
                   !ReadSize(rows_, columns_);
    return !cursesSized_;
}

void SizeNotice::CursesStarted() {
    if (!cursesSized_) return;
    rows_ = LINES;
    columns_ = COLS;
}

void SizeNotice::Watch() {
    NoticeGone();
    watched = this;
    struct sigaction action {};
    action.sa_handler = OnResize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, nullptr);
}

void SizeNotice::SizeCurses() {
    if (cursesSized_) return;
    resize_term(rows_, columns_);
    cursesSized_ = true;
}

void SizeNotice::TakeNewSize() {
    // Cleared before the size is read: a SIGWINCH that comes in between sets it again and is not
    // lost.
    resized_ = 0;
    if (ReadSize(rows_, columns_) && cursesSized_) resize_term(rows_, columns_);
    if (cursesSized_) {
        rows_ = LINES;
        columns_ = COLS;
    }
    clearok(curscr, TRUE);
    NoticeGone();
    output_.Resized(rows_, columns_);
}

void SizeNotice::ShowNotice() {
    // An unchanged size leaves the notice standing; the -1 set by NoticeGone equals no real size
    // and so forces a drawing.
    if (noticeColumns_ == columns_ && noticeRows_ == rows_) return;
    output_.HandOverToCurses();
    SizeCurses();
    noticeColumns_ = COLS;
    noticeRows_ = LINES;
    output_.ForgetCursesPicture();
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
        // With 60 columns a text of 20 characters starts at column 20; one too long starts at 0
        // and is cut at COLS.
        int column = length < COLS ? (COLS - length) / 2 : 0;
        mvaddnstr(row, column, text, COLS);
    };
    if (static_cast<int>(std::strlen(whole)) <= COLS) {
        centred(LINES / 2, whole);
    } else {
        // With 10 lines the halves go on rows 4 and 5; with a single line only the first is shown,
        // on row 0.
        centred(LINES > 1 ? LINES / 2 - 1 : 0, first);
        if (LINES > 1) centred(LINES / 2, second);
    }
    output_.ShowCursorShape(CursorShape::Hidden);
    refresh();
}
