// src/screen/console.cpp — console output at the cursor, as a PC text console does it
#include "screen/console.h"

#include <algorithm>
#include <array>

#include "host/host.h"
#include "host/video.h"
#include "screen/window_kit.h"
#include "text/control_chars.h"

namespace {

// The console's line input holds 127 characters, as the PC's did; the caller keeps what fits.
constexpr int LineBufferSize = 127;

// A storm of bells (received text full of them) rings ten times a second at most.
constexpr int64_t BellGapMicros = 100000;
int64_t lastBellMicros = INT64_MIN / 2;

void RingBell() {
    int64_t now = TheClock().Micros();
    // A clock that went back is a new host (a test): its first bell rings.
    if (now - lastBellMicros < BellGapMicros && now >= lastBellMicros) return;
    lastBellMicros = now;
    TheDisplay().Bell();
}

// A cursor moved off the screen by the window kit writes from the nearest cell.
void ClampCursor(VideoMemory& v) {
    v.CursorX = std::clamp(v.CursorX, 1, ScreenColumns);
    v.CursorY = std::clamp(v.CursorY, 1, ScreenRows);
}

void ScrollScreenUp(VideoMemory& v) {
    std::copy(v.Cells.begin() + ScreenColumns, v.Cells.end(), v.Cells.begin());
    std::fill(v.Cells.end() - ScreenColumns, v.Cells.end(), Cell{' ', v.TextAttr});
    v.ChangedRows = AllRows;
}

void LineFeedAt(VideoMemory& v) {
    if (v.CursorY < ScreenRows)
        ++v.CursorY;
    else
        ScrollScreenUp(v);
}

// Takes back the character left of the cursor, across the start of a row the line wrapped
// over.
void EraseBack() {
    VideoMemory& v = Video();
    ClampCursor(v);
    if (v.CursorX > 1) {
        --v.CursorX;
    } else if (v.CursorY > 1) {
        v.CursorX = ScreenColumns;
        --v.CursorY;
    }
    v.At(v.CursorX, v.CursorY) = {' ', v.TextAttr};
    v.MarkRow(v.CursorY);
    ++v.Generation;
}

// The byte as its glyph at the cursor, which moves on.
void WriteGlyph(VideoMemory& v, uint8_t c) {
    v.At(v.CursorX, v.CursorY) = {c, v.TextAttr};
    v.MarkRow(v.CursorY);
    if (++v.CursorX > ScreenColumns) {
        v.CursorX = 1;
        LineFeedAt(v);
    }
}

// A character of a line read, shown as its glyph whatever it is: a pasted bell or line feed is
// text there.
void EchoGlyph(char c) {
    VideoMemory& v = Video();
    ClampCursor(v);
    WriteGlyph(v, static_cast<uint8_t>(c));
    ++v.Generation;
}

}  // namespace

void ConsoleWrite(char c) {
    VideoMemory& v = Video();
    ClampCursor(v);
    switch (static_cast<uint8_t>(c)) {
        case Bell:
            RingBell();
            return;
        case CarriageReturn:
            v.CursorX = 1;
            break;
        case LineFeed:
            LineFeedAt(v);
            break;
        case Backspace:
            if (v.CursorX > 1) --v.CursorX;
            break;
        default:
            WriteGlyph(v, static_cast<uint8_t>(c));
            break;
    }
    ++v.Generation;
}

void ConsoleWrite(std::string_view text) {
    for (char c : text) ConsoleWrite(c);
}

void ConsoleWriteNumber(int n) {
    std::array<char, 12> digits{};
    size_t count = 0;
    // Works on the negative value, so that the most negative int has its digits too.
    int rest = n < 0 ? n : -n;
    do {
        digits[count++] = static_cast<char>('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (n < 0) ConsoleWrite('-');
    while (count > 0) ConsoleWrite(digits[--count]);
}

void ConsoleNewLine() {
    ConsoleWrite('\r');
    ConsoleWrite('\n');
}

void ConsoleWriteLine(std::string_view text) {
    ConsoleWrite(text);
    ConsoleNewLine();
}

void ClearScreen() {
    VideoMemory& v = Video();
    v.Cells.fill(Cell{' ', v.TextAttr});
    v.ChangedRows = AllRows;
    v.CursorX = 1;
    v.CursorY = 1;
    ++v.Generation;
}

void TextColor(int fore) {
    // Colours above 15 blink, as on the PC (16 + colour, or 128 + colour).
    VideoMemory& v = Video();
    v.TextAttr = static_cast<uint8_t>((v.TextAttr & 0x70) | (fore & 0x0F) | (fore > 15 ? 0x80 : 0));
}

void TextBackground(int back) {
    VideoMemory& v = Video();
    v.TextAttr = static_cast<uint8_t>((v.TextAttr & 0x8F) | ((back & 0x07) << 4));
}

int ReadLine(char* chars, int max) {
    std::array<char, LineBufferSize> line{};
    // What the line cannot keep is not shown either: a dialog's field never spills out of its
    // window, over its frame or where closing the window would leave it behind.
    int room = std::clamp(max, 0, LineBufferSize);
    if (int edge = InnerRightEdge(); edge > 0) {
        int x = std::clamp(Video().CursorX, 1, ScreenColumns);
        room = std::clamp(edge - x + 1, 0, room);
    }
    int length = 0;
    for (;;) {
        Key key = ReadWholeKey();
        if (key.IsText()) {
            if (length < room) {
                line[static_cast<size_t>(length++)] = static_cast<char>(key.Char);
                EchoGlyph(static_cast<char>(key.Char));
            }
        } else if (key == Key::Typed(CarriageReturn)) {
            ConsoleNewLine();
            break;
        } else if (key == Key::Typed(Backspace)) {
            if (length > 0) {
                --length;
                EraseBack();
            }
        }
        // an extended key, and a control character typed, have no character for the line
    }
    std::copy_n(line.begin(), length, chars);
    return length;
}
