// src/host/terminal/terminal_output.h — the user's terminal as the program paints it: where its
// bytes go, its strings from terminfo, the frames, and curses' picture where curses paints
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "host/cursor_shape.h"
#include "host/terminal/frame_pacing.h"
#include "host/terminal/frame_painter.h"
#include "host/video.h"

// Curses takes the terminal, follows its size, gives it back for a shell and draws the size
// notice; it also paints on a terminal that has no scroll region. Everywhere else a frame is
// painted by FramePainter from the terminfo strings looked up once (LookUpStrings) and reaches
// the terminal in one write: curses writes a frame in pieces and brackets every refresh with
// signal calls.
class TerminalOutput {
public:
    // The checks a busy loop makes on every pass look at the clock once in this many passes.
    static constexpr int ChecksPerClockRead = 16;

    // What an attribute byte shows as.
    struct Look {
        short Fore, Back;  // curses colour numbers; -1: the terminal's own
        bool Blink, Bold, Reverse;
    };

    // The terminal the program draws on: standard output when it is one, else /dev/tty. False
    // when there is none.
    bool Attach();
    std::FILE* Stream() const { return output_; }
    int Fd() const { return outputFd_; }
    // Whether the terminal shows UTF-8, from the locale (set here from the environment).
    void FindCharacterSet();
    // The cursor's style (DECSCUSR) where the terminal has one, for the terminal type named.
    void ChooseCursorStyle(const char* term);
    void SetUpColours();
    // The terminal's strings for the frames, for a terminal of this size: false when it cannot
    // scroll a region, which leaves the painting to curses.
    bool LookUpStrings(int rowCount, int columnCount);
    // Taken: the next frame paints everything, and nothing is known of curses' picture.
    void Start();
    // Open from Start until Close, which tells whether it was open; safe in a signal handler.
    bool Open() const { return open_; }
    bool Close() { return open_.exchange(false); }
    // Given back for a shell or a stop (Display::Suspend) until it is taken again.
    bool Suspended() const { return suspended_; }
    void SetSuspended(bool suspended) { suspended_ = suspended; }

    void Write(const char* bytes, std::size_t length);
    // Control strings go to the terminal the program draws on, whatever standard output is.
    void SendString(const char* text);
    // Written with write(2), so that the exit path of a signal can switch them off too.
    void SendControl(const char* control, std::size_t length);

    // Paints the changed rows of the video memory: a frame of the terminal's strings, or
    // curses' painting where the terminal has no scroll region. A frame that sends nothing
    // costs no write and does not count for the pace of the next.
    void Paint(const VideoMemory& v, RowSet rows, int64_t now);
    FramePacing& Pacing() { return pacing_; }
    // Rings with the next frame.
    void Bell() { bellPending_ = true; }
    bool BellPending() const { return bellPending_; }
    // Before curses draws again, the terminal is given back as curses left it.
    void HandOverToCurses();
    // Curses has painted the whole screen itself (after Resume): nothing of its picture is
    // known, and the next frame starts afresh.
    void CursesRepainted();
    // Curses has drawn over its picture (the size notice): the next painting gives every cell.
    void ForgetCursesPicture() { shadowValid_ = false; }
    // The terminal's size has changed: the strings that depend on it follow, and the next
    // frame or curses' painting repaints everything.
    void Resized(int rowCount, int columnCount);
    void ShowCursorShape(CursorShape shape);
    void ForgetCursorShape() { shownCursor_ = CursorShape::Unknown; }
    void ResetCursorStyle();
    const char* CursorStyleReset() const { return cursorStyleReset_; }

    // The glyph of a CP437 code: its Unicode character, or on a terminal without UTF-8 an ASCII
    // look-alike (lines, corners and shades).
    wchar_t GlyphOf(uint8_t code) const;
    Look LookOf(uint8_t attr) const;

private:
    enum class Colours { None, Eight, Sixteen };
    short PairOf(int fore, int back) const;
    // Paints the rows given (all of them when curses' picture is not known); gives whether it
    // sent anything.
    bool PaintWithCurses(const VideoMemory& v, RowSet rows);
    void WriteFrame();

    std::atomic<bool> open_{false};
    bool suspended_ = false;
    std::FILE* output_ = nullptr;
    int outputFd_ = -1;  // the descriptor of output_, for the frames' writes
    bool utf8_ = false;
    const char* cursorStyle_ = nullptr;  // the terminal's DECSCUSR, when it has one
    const char* cursorStyleReset_ = nullptr;
    const char* eraseLine_ = nullptr;

    TerminalStrings strings_;
    FramePainter painter_;
    FrameBuffer frame_;
    FramePacing pacing_;
    bool ownFrames_ = false;  // frames painted from the terminal's strings, not by curses
    bool cursesDrew_ = true;  // curses has drawn since the painter's last frame
    bool bellPending_ = false;

    // Curses' picture: the cells it was last given, the cursor it shows.
    Colours colours_ = Colours::None;
    std::array<Cell, ScreenColumns * ScreenRows> shadow_{};
    bool shadowValid_ = false;  // the cells curses was last given are known
    int shownX_ = -1, shownY_ = -1;
    CursorShape shownCursor_ = CursorShape::Unknown;
};
