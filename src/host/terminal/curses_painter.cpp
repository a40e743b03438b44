// src/host/terminal/curses_painter.cpp — the looks of the cells on the user's terminal, and curses'
// painting of them where the terminal has no scroll region
#include <curses.h>

#include "host/terminal/cp437.h"
#include "host/terminal/terminal_output.h"

// Last: its macros (lines, columns, bell) name the terminal's capabilities.
#include <term.h>

namespace {

// PC colour numbers (blue before red) to curses colour numbers (red before blue).
constexpr short CursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

}  // namespace

// The colour pair of a foreground and background. Pair 0 is the terminal's own light grey on
// black, so that terminals with only 64 pairs still have every combination.
short TerminalOutput::PairOf(int fore, int back) const {
    if (colours_ == Colours::Sixteen) return static_cast<short>(back * 16 + (fore ^ 7));
    return static_cast<short>(back * 8 + ((fore & 7) ^ 7));
}

void TerminalOutput::SetUpColours() {
    colours_ = Colours::None;
    if (!has_colors() || start_color() == ERR) return;
    if (COLORS >= 16 && COLOR_PAIRS >= 128)
        colours_ = Colours::Sixteen;
    else if (COLORS >= 8 && COLOR_PAIRS >= 64)
        colours_ = Colours::Eight;
    else
        return;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    int fores = colours_ == Colours::Sixteen ? 16 : 8;
    for (int back = 0; back < 8; ++back) {
        for (int fore = 0; fore < fores; ++fore) {
            short pair = PairOf(fore, back);
            if (pair == 0) continue;
            short f = static_cast<short>(CursesColour[fore & 7] + (fore & 8));
            init_pair(pair, f, CursesColour[back]);
        }
    }
}

wchar_t TerminalOutput::GlyphOf(uint8_t code) const {
    char32_t u = Cp437ToUnicode(code);
    if (utf8_ || u < 0x7F) return static_cast<wchar_t>(u);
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
TerminalOutput::Look TerminalOutput::LookOf(uint8_t attr) const {
    int fore = attr & 15, back = (attr >> 4) & 7;
    Look look{-1, -1, (attr & 0x80) != 0, false, false};
    switch (colours_) {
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

void TerminalOutput::ShowCursorShape(CursorShape shape) {
    if (shape == shownCursor_) return;
    shownCursor_ = shape;
    if (shape == CursorShape::Hidden) {
        curs_set(0);
        return;
    }
    if (cursorStyle_) {
        curs_set(1);
        SendString(tiparm(cursorStyle_, shape == CursorShape::Block ? 2 : 4));
    } else {
        curs_set(shape == CursorShape::Block ? 2 : 1);
    }
}

void TerminalOutput::ResetCursorStyle() {
    if (cursorStyleReset_) SendString(cursorStyleReset_);
}

// On a terminal without a scroll region curses paints the changed cells.
bool TerminalOutput::PaintWithCurses(const VideoMemory& v, RowSet rows) {
    bool changed = false;
    cchar_t cc;
    // A cell's character and colours as curses draws them.
    auto cellToCchar = [this](const Cell& cell, cchar_t& out) {
        Look look = LookOf(cell.Attr);
        attr_t attrs = A_NORMAL;
        if (look.Blink) attrs |= A_BLINK;
        if (look.Bold) attrs |= A_BOLD;
        if (look.Reverse) attrs |= A_REVERSE;
        short pair = colours_ == Colours::None ? 0 : PairOf(cell.Attr & 15, (cell.Attr >> 4) & 7);
        wchar_t glyph[2] = {GlyphOf(cell.Char), 0};
        setcchar(&out, glyph, attrs, pair, nullptr);
    };
    if (!shadowValid_) rows = AllRows;
    for (int y = 1; y <= ScreenRows; ++y) {
        if (!(rows >> (y - 1) & 1)) continue;
        for (int x = 1; x <= ScreenColumns; ++x) {
            const Cell& cell = v.At(x, y);
            Cell& old = shadow_[static_cast<size_t>((y - 1) * ScreenColumns + (x - 1))];
            if (shadowValid_ && old.Char == cell.Char && old.Attr == cell.Attr) continue;
            old = cell;
            cellToCchar(cell, cc);
            mvadd_wch(y - 1, x - 1, &cc);
            changed = true;
        }
    }
    shadowValid_ = true;
    CursorShape shape = CursorShapeOf(v);
    bool visible = shape != CursorShape::Hidden;
    if (shape != shownCursor_) changed = true;
    ShowCursorShape(shape);
    if (visible && (v.CursorX != shownX_ || v.CursorY != shownY_)) changed = true;
    if (bellPending_) {
        bellPending_ = false;
        beep();
        changed = true;
    }
    if (!changed) return false;
    shownX_ = v.CursorX;
    shownY_ = v.CursorY;
    if (visible) move(v.CursorY - 1, v.CursorX - 1);
    refresh();
    return true;
}
