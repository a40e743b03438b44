// src/host/terminal/frame_painter.cpp — what changed in the video memory, as one buffer of
// terminal strings
#include "host/terminal/frame_painter.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int Columns = ScreenColumns;
// A band is scrolled only when that spares more than this many cells: a scroll costs a
// region, a move and a line feed.
constexpr int ScrollWorthCells = 12;
// Cells already right on the screen are sent again to step over them when that is shorter
// than a cursor move.
constexpr int StepOverCells = 4;
constexpr int MaxBandsPerFrame = 3;  // the receive window, the transmit window, one more

bool CellsEqual(const Cell* a, const Cell* b, int n) {
    return std::memcmp(a, b, static_cast<size_t>(n) * sizeof(Cell)) == 0;
}

}  // namespace

void FrameBuffer::Add(const char* s) {
    Add(s, std::strlen(s));
}

void FramePainter::Start(const TerminalStrings* strings) {
    t_ = strings;
    full_ = true;
    shape_ = CursorShape::Unknown;
}

bool FramePainter::RowMatches(const VideoMemory& v, int y, int oldRow) const {
    return known_[static_cast<size_t>(oldRow)] &&
           CellsEqual(&v.Cells[static_cast<size_t>(y * Columns)],
                      &shadow_[static_cast<size_t>(oldRow * Columns)], Columns);
}

// The cells of new row y that differ from old row oldRow, or from a row the scroll blanked
// (oldRow -1) in the attribute the scroll fills with.
int FramePainter::RowCost(const VideoMemory& v, int y, int oldRow) const {
    const Cell* row = &v.Cells[static_cast<size_t>(y * Columns)];
    if (oldRow < 0) {
        if (*t_->EraseLine && attr_ < 0) return Columns;
        Cell blank{' ', static_cast<uint8_t>(*t_->EraseLine ? attr_ : 0x07)};
        int cost = 0;
        for (int x = 0; x < Columns; ++x) cost += row[x] == blank ? 0 : 1;
        return cost;
    }
    if (!known_[static_cast<size_t>(oldRow)]) return Columns;
    const Cell* old = &shadow_[static_cast<size_t>(oldRow * Columns)];
    int cost = 0;
    for (int x = 0; x < Columns; ++x) cost += row[x] == old[x] ? 0 : 1;
    return cost;
}

// The first changed row that the terminal already shows further down gives the shift; the
// band is every row around it that moved by as much, stretched down while blanking the
// region's last rows costs less than repainting them where they are.
bool FramePainter::FindBand(const VideoMemory& v, RowSet rows, Band& band) const {
    int top = -1, shift = 0;
    for (int y = 0; y < ScreenRows - 1 && top < 0; ++y) {
        if (!(rows >> y & 1) || RowMatches(v, y, y)) continue;
        const Cell* row = &v.Cells[static_cast<size_t>(y * Columns)];
        bool blank = true;
        for (int x = 0; x < Columns && blank; ++x) blank = row[x].Char == ' ' && row[x] == row[0];
        if (blank) continue;  // a blank row says nothing about where rows went
        for (int k = 1; y + k < ScreenRows; ++k) {
            if (RowMatches(v, y, y + k)) {
                top = y;
                shift = k;
                break;
            }
        }
    }
    if (top < 0) return false;
    int last = top;
    while (last + 1 + shift < ScreenRows && RowMatches(v, last + 1, last + 1 + shift)) ++last;
    while (top > 0 && !RowMatches(v, top - 1, top - 1) && RowMatches(v, top - 1, top - 1 + shift))
        --top;
    int spared = 0;
    for (int y = top; y <= last && spared <= ScrollWorthCells; ++y) spared += RowCost(v, y, y);
    if (spared <= ScrollWorthCells) return false;
    int bottom = last + shift;
    while (bottom + 1 < ScreenRows) {
        int b = bottom + 1;
        int before = RowCost(v, b - shift, -1) + RowCost(v, b, b);
        int after = RowCost(v, b - shift, b) + RowCost(v, b, -1);
        if (after >= before) break;
        bottom = b;
    }
    band = {top, bottom, shift};
    return true;
}

void FramePainter::Scroll(const VideoMemory& v, const Band& band, FrameBuffer& out) {
    if (regionTop_ != band.Top || regionBottom_ != band.Bottom) {
        out.Add(t_->Region(band.Top, band.Bottom));
        regionTop_ = band.Top;
        regionBottom_ = band.Bottom;
        curX_ = curY_ = -1;  // the cursor's place after a new region is the terminal's choice
    }
    // The rows that come in are blank in the terminal's own colours (light grey on black), or
    // where it fills in the current background, in the one the region's new last row will
    // have.
    uint8_t fill = 0x07;
    if (*t_->EraseLine)
        fill = v.Cells[static_cast<size_t>(band.Bottom * Columns + Columns - 1)].Attr;
    if (t_->FillsInColour) SetAttr(fill, out);
    if (curY_ != band.Bottom) {
        out.Add(t_->Goto(band.Bottom, 0));
        curY_ = band.Bottom;
    }
    for (int i = 0; i < band.Shift; ++i) out.Add(t_->ScrollUp);
    curX_ = -1;  // a line feed may also have returned the carriage
    for (int y = band.Top; y + band.Shift <= band.Bottom; ++y) {
        std::memcpy(&shadow_[static_cast<size_t>(y * Columns)],
                    &shadow_[static_cast<size_t>((y + band.Shift) * Columns)],
                    Columns * sizeof(Cell));
        known_[static_cast<size_t>(y)] = known_[static_cast<size_t>(y + band.Shift)];
    }
    for (int y = band.Bottom - band.Shift + 1; y <= band.Bottom; ++y) {
        known_[static_cast<size_t>(y)] = true;
        for (int x = 0; x < Columns; ++x)
            shadow_[static_cast<size_t>(y * Columns + x)] = {' ', fill};
    }
}

void FramePainter::SetAttr(uint8_t attr, FrameBuffer& out) {
    if (attr_ == attr) return;
    if (attr_ >= 0 && t_->Modes[static_cast<size_t>(attr_)] == t_->Modes[attr])
        out.Add(t_->Colours[attr]);
    else
        out.Add(t_->Attr[attr]);
    attr_ = attr;
}

void FramePainter::MoveTo(int y, int x, const VideoMemory& v, FrameBuffer& out) {
    if (curY_ == y && curX_ == x) return;
    if (curY_ == y && x == 0) {
        out.Add("\r", 1);
        curX_ = 0;
        return;
    }
    if (curY_ == y && curX_ >= 0 && x > curX_ && x - curX_ <= StepOverCells &&
        known_[static_cast<size_t>(y)]) {
        bool right = true;
        for (int c = curX_; c < x && right; ++c) {
            const Cell& cell = v.Cells[static_cast<size_t>(y * Columns + c)];
            right = cell == shadow_[static_cast<size_t>(y * Columns + c)] && cell.Attr == attr_;
        }
        if (right) {
            for (int c = curX_; c < x; ++c)
                out.Add(t_->Glyph[v.Cells[static_cast<size_t>(y * Columns + c)].Char]);
            curX_ = x;
            return;
        }
    }
    if (curY_ >= 0 && y == curY_ + 1 && x == 0 && curY_ != regionBottom_ && y < t_->Rows) {
        out.Add("\r\n", 2);
        curY_ = y;
        curX_ = 0;
        return;
    }
    out.Add(t_->Goto(y, x));
    curY_ = y;
    curX_ = x;
}

void FramePainter::PaintRow(const VideoMemory& v, int y, FrameBuffer& out) {
    const Cell* row = &v.Cells[static_cast<size_t>(y * Columns)];
    Cell* old = &shadow_[static_cast<size_t>(y * Columns)];
    bool known = known_[static_cast<size_t>(y)];
    // Where the row ends in blanks of one attribute, they can be erased in one string.
    int blankFrom = Columns;
    if (*t_->EraseLine) {
        while (blankFrom > 0 && row[blankFrom - 1].Char == ' ' &&
               row[blankFrom - 1].Attr == row[Columns - 1].Attr)
            --blankFrom;
    }
    bool eraseChecked = false;
    for (int x = 0; x < Columns; ++x) {
        if (known && old[x] == row[x]) continue;
        if (x >= blankFrom && !eraseChecked) {
            eraseChecked = true;
            int changed = 0;
            for (int c = x; c < Columns; ++c) changed += known && old[c] == row[c] ? 0 : 1;
            if (changed > 3) {
                MoveTo(y, x, v, out);
                SetAttr(row[x].Attr, out);
                out.Add(t_->EraseLine);
                for (int c = x; c < Columns; ++c) old[c] = row[c];
                break;
            }
        }
        // A run of changed cells in one attribute goes out glyph after glyph.
        MoveTo(y, x, v, out);
        SetAttr(row[x].Attr, out);
        int end = x + 1;
        int stop = eraseChecked ? Columns : std::max(blankFrom, x + 1);
        while (end < stop && row[end].Attr == row[x].Attr && !(known && old[end] == row[end]))
            ++end;
        // Where the last cell would scroll the whole screen it is left alone.
        bool skipLast = t_->LastCellScrolls && y == ScreenRows - 1 && end == Columns;
        for (int c = x; c < end; ++c) {
            old[c] = row[c];
            if (!(skipLast && c == Columns - 1)) out.Add(t_->Glyph[row[c].Char]);
        }
        curX_ += end - x - (skipLast ? 1 : 0);
        if (curX_ >= Columns) curX_ = curY_ = -1;  // the cursor waits to wrap, or has wrapped
        x = end - 1;
    }
    known_[static_cast<size_t>(y)] = true;
}

void FramePainter::ShowCursor(const VideoMemory& v, FrameBuffer& out) {
    CursorShape shape = CursorShapeOf(v);
    if (shape != CursorShape::Hidden) MoveTo(v.CursorY - 1, v.CursorX - 1, v, out);
    if (shape == shape_) return;
    if (shape == CursorShape::Hidden) {
        out.Add(t_->HideCursor);
    } else {
        if (shape_ == CursorShape::Hidden || shape_ == CursorShape::Unknown)
            out.Add(t_->ShowCursor);
        out.Add(shape == CursorShape::Block ? t_->BlockCursor : t_->UnderlineCursor);
    }
    shape_ = shape;
}

void FramePainter::Paint(const VideoMemory& v, RowSet changedRows, FrameBuffer& out) {
    if (!t_) return;
    RowSet rows = changedRows;
    for (int y = 0; y < ScreenRows; ++y)
        if (!known_[static_cast<size_t>(y)]) rows |= RowSet{1} << y;
    if (full_) {
        rows = AllRows;
        full_ = false;
        if (t_->Region) out.Add(t_->Region(0, t_->Rows - 1));
        regionTop_ = 0;
        regionBottom_ = t_->Rows - 1;
        attr_ = -1;
        SetAttr(0x07, out);
        out.Add(t_->Clear);
        curX_ = curY_ = 0;
        // The screen is blank in the terminal's own colours: light grey on black.
        known_.fill(true);
        shadow_.fill(Cell{' ', 0x07});
    } else if (t_->Region) {
        // A scroll shifts the shadow of every row of its band: they are all looked at again.
        Band band{};
        for (int i = 0; i < MaxBandsPerFrame && FindBand(v, rows, band); ++i) {
            Scroll(v, band, out);
            rows |= (AllRows >> (ScreenRows - (band.Bottom - band.Top + 1))) << band.Top;
        }
    }
    for (int y = 0; y < ScreenRows; ++y)
        if (rows >> y & 1 && !RowMatches(v, y, y)) PaintRow(v, y, out);
    ShowCursor(v, out);
    if (out.Overflowed) full_ = true;
}

void FramePainter::Release(FrameBuffer& out) {
    if (!t_) return;
    if (t_->Region && (regionTop_ != 0 || regionBottom_ != t_->Rows - 1))
        out.Add(t_->Region(0, t_->Rows - 1));
    out.Add(t_->Plain);
    attr_ = -1;
    full_ = true;
    shape_ = CursorShape::Unknown;
}
