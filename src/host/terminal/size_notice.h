// src/host/terminal/size_notice.h — the user's terminal's size as it changes, and the notice
// shown on one too small for the screen
#pragma once

#include <csignal>

#include "host/terminal/terminal_output.h"

class SizeNotice {
public:
    explicit SizeNotice(TerminalOutput& output) : output_(output) {}

    // Before curses takes the terminal: the size it reports, when a terminal whose frames the
    // program paints reports one. Where the program paints its own frames curses draws nothing
    // but the notice, so it is started with windows of a single cell (its three screen-sized
    // windows would keep about 170 KB that are never painted through) and sized to the terminal
    // only when the notice needs them: true. False: curses is sized to the terminal from the
    // start, from the terminal or from LINES and COLUMNS, a user's own choice.
    bool Measure(bool paintsOwnFrames);
    // Curses has taken the terminal: a curses sized from the start gives the size.
    void CursesStarted();
    // Follows the size from now on (SIGWINCH); the notice is drawn afresh when it is needed.
    void Watch();
    // Curses' windows sized to the terminal, where they were not (the painting is curses').
    void SizeCurses();
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }

    // The size may have changed (a SIGWINCH, a terminal taken back after a shell).
    void MarkResized() { resized_ = 1; }
    bool Resized() const { return resized_ != 0; }
    // Reads the size the terminal has now; the output follows it.
    void TakeNewSize();
    // The terminal is smaller than the screen: the notice is what it shows.
    bool TooSmall() const { return columns_ < ScreenColumns || rows_ < ScreenRows; }
    void ShowNotice();
    void NoticeGone() { noticeColumns_ = noticeRows_ = -1; }

private:
    static void OnResize(int);
    // The size the terminal reports; false when it reports none.
    bool ReadSize(int& rowCount, int& columnCount) const;

    TerminalOutput& output_;
    volatile std::sig_atomic_t resized_ = 0;
    int noticeColumns_ = -1, noticeRows_ = -1;  // the size the notice was drawn for
    int rows_ = 0, columns_ = 0;
    bool cursesSized_ = true;  // curses' windows follow the terminal's size
};
