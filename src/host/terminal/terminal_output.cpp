// src/host/terminal/terminal_output.cpp — the user's terminal as the program paints it: where
// its bytes go, and the frames
//
// curses.h is included by the terminal's own .cpp files and by no header: its macros (OK, ERR,
// clear, refresh) must not meet the rest of the program.
#include "host/terminal/terminal_output.h"

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "host/terminal/capabilities.h"

// Last: its macros (lines, columns, bell) name the terminal's capabilities.
#include <term.h>

bool TerminalOutput::Attach() {
    output_ = isatty(STDOUT_FILENO) ? stdout : std::fopen("/dev/tty", "w");
    outputFd_ = output_ ? fileno(output_) : -1;
    return output_ != nullptr;
}

void TerminalOutput::FindCharacterSet() {
    std::setlocale(LC_CTYPE, "");
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (utf8_) return;
    // No locale set at all usually means a container under a UTF-8 terminal.
    const char* name = std::setlocale(LC_CTYPE, nullptr);
    if (name && (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0) &&
        std::setlocale(LC_CTYPE, "C.UTF-8"))
        utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

void TerminalOutput::ChooseCursorStyle(const char* term) {
    const char* ss = Capability("Ss");
    const char* se = Capability("Se");
    cursorStyle_ = nullptr;
    cursorStyleReset_ = nullptr;
    if (ss) {
        cursorStyle_ = ss;
        cursorStyleReset_ = se;
    } else if (term &&
               (std::strncmp(term, "xterm", 5) == 0 || std::strncmp(term, "tmux", 4) == 0)) {
        // xterm and tmux know DECSCUSR even where their description leaves it out.
        cursorStyle_ = "\033[%p1%d q";
        cursorStyleReset_ = "\033[0 q";
    }
}

void TerminalOutput::Start() {
    painter_.Start(&strings_);
    cursesDrew_ = true;
    bellPending_ = false;
    shadowValid_ = false;
    shownCursor_ = CursorShape::Unknown;
    shownX_ = shownY_ = -1;
    pacing_.Reset();
    suspended_ = false;
    open_ = true;
}

void TerminalOutput::Write(const char* bytes, std::size_t length) {
    int fd = outputFd_;
    while (length > 0) {
        ssize_t n = write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a terminal that has gone takes nothing more
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
}

namespace {

std::FILE* tputsStream = nullptr;  // where PutToTerminal puts, for tputs' callback

int PutToTerminal(int c) {
    return std::fputc(c, tputsStream);
}

}  // namespace

void TerminalOutput::SendString(const char* text) {
    if (!text) return;
    tputsStream = output_;
    tputs(text, 1, PutToTerminal);
    std::fflush(output_);
}

void TerminalOutput::SendControl(const char* control, std::size_t length) {
    if (!output_) return;
    std::fflush(output_);
    while (length > 0) {
        ssize_t n = write(fileno(output_), control, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        control += n;
        length -= static_cast<std::size_t>(n);
    }
}

void TerminalOutput::WriteFrame() {
    Write(frame_.Bytes.data(), frame_.Length);
    frame_.Length = 0;
    frame_.Overflowed = false;
}

void TerminalOutput::HandOverToCurses() {
    if (!ownFrames_ || cursesDrew_) return;
    painter_.Release(frame_);
    WriteFrame();
    cursesDrew_ = true;
    clearok(curscr, TRUE);
    shownCursor_ = CursorShape::Unknown;
}

void TerminalOutput::CursesRepainted() {
    cursesDrew_ = true;
    shadowValid_ = false;
}

void TerminalOutput::Paint(const VideoMemory& v, RowSet rows, int64_t now) {
    if (!ownFrames_) {
        if (PaintWithCurses(v, rows)) pacing_.Painted(now);
        return;
    }
    if (cursesDrew_) {
        std::fflush(output_);  // what curses still holds goes first
        painter_.Invalidate();
        cursesDrew_ = false;
    }
    if (bellPending_) {
        frame_.Add(strings_.Bell);
        bellPending_ = false;
    }
    painter_.Paint(v, rows, frame_);
    if (frame_.Length > 0) pacing_.Painted(now);
    WriteFrame();
}
