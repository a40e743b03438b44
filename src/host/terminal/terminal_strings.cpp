// src/host/terminal/terminal_strings.cpp — the user's terminal's strings, looked up once in
// terminfo, for the frame painter
#include <curses.h>

#include <array>
#include <cstring>

#include "host/terminal/capabilities.h"
#include "host/terminal/terminal_output.h"
#include "host/terminal/terminfo_padding.h"

// Last: its macros (lines, columns, bell) name the terminal's capabilities.
#include <term.h>

namespace {

// Copies of the capabilities that ask for delays, without them. A terminal's strings are looked
// up when it is taken, so a small pool holds them for the program's life.
std::array<char, 4096> undelayedPool{};
size_t undelayedUsed = 0;
struct Undelayed {
    const char* From;
    const char* Copy;
};
std::array<Undelayed, 64> undelayed{};
size_t undelayedCount = 0;

// Copies are found again by the address of the text, not by its content, so asking for the same
// string again takes no more of the pool. With the table or the pool full, the text comes back
// with its delays still in it.
const char* WithoutDelays(const char* text) {
    if (!std::strstr(text, "$<")) return text;
    for (size_t i = 0; i < undelayedCount; ++i)
        if (undelayed[i].From == text) return undelayed[i].Copy;
    size_t room = undelayedPool.size() - undelayedUsed;
    // Space is asked for the whole text and its terminating NUL, before it is known how much the
    // delays take up.
    if (undelayedCount == undelayed.size() || room <= std::strlen(text)) return text;
    char* copy = undelayedPool.data() + undelayedUsed;
    undelayedUsed += CopyWithoutDelays(text, copy, room) + 1;
    undelayed[undelayedCount++] = {text, copy};
    return copy;
}

}  // namespace

const char* Capability(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    // tigetstr gives null for a capability the terminal lacks and -1 for a name that is no string
    // capability; callers see nullptr for both.
    return value && value != reinterpret_cast<char*>(-1) ? WithoutDelays(value) : nullptr;
}
bool Flag(const char* name) {
    return tigetflag(const_cast<char*>(name)) > 0;
}

namespace {

const char* cupString = nullptr;
const char* csrString = nullptr;
bool ansiMoves = false;  // cup and csr are the ANSI ones: formatted here, without tiparm

// "ESC [ a ; b final" with 1-based numbers, as the ANSI strings give them.
const char* AnsiPair(int a, int b, char final) {
    // The buffer is shared by all calls, so a result must be used or copied before the next one.
    // Numbers of up to three digits need 11 bytes with the NUL; the digits below are right up to
    // 999.
    static char s[16];
    char* p = s;
    *p++ = '\033';
    *p++ = '[';
    for (int n : {a + 1, b + 1}) {
        if (n >= 100) *p++ = static_cast<char>('0' + n / 100);
        if (n >= 10) *p++ = static_cast<char>('0' + n / 10 % 10);
        *p++ = static_cast<char>('0' + n % 10);
        *p++ = ';';
    }
    // The loop leaves a semicolon after the second number too, and the final letter replaces it:
    // row 4, column 9 and 'H' give ESC [ 5 ; 10 H.
    p[-1] = final;
    *p = 0;
    return s;
}
const char* GotoCell(int row, int column) {
    return ansiMoves ? AnsiPair(row, column, 'H') : tiparm(cupString, row, column);
}
const char* SetRegion(int top, int bottom) {
    return ansiMoves ? AnsiPair(top, bottom, 'r') : tiparm(csrString, top, bottom);
}

void CopyShort(TerminalStrings::Short& to, const char* text) {
    to.Length = 0;
    // A null text gives an empty string, so a missing capability needs no check by the caller; one
    // too long is cut at the capacity.
    for (; text && *text && to.Length < to.Bytes.size(); ++text) to.Bytes[to.Length++] = *text;
}
void AppendShort(TerminalStrings::Short& to, const char* text) {
    for (; text && *text && to.Length < to.Bytes.size(); ++text) to.Bytes[to.Length++] = *text;
}

// Without UTF-8 anything beyond ASCII becomes '?'. With it, U+2588 takes the three-byte branch and
// gives E2 96 88. The length is not checked against Bytes, which must hold four.
void EncodeGlyph(TerminalStrings::Short& to, wchar_t glyph, bool utf8) {
    auto u = static_cast<uint32_t>(glyph);
    to.Length = 0;
    auto put = [&to](uint32_t b) { to.Bytes[to.Length++] = static_cast<char>(b); };
    if (!utf8 || u < 0x80) {
        put(u < 0x80 ? u : '?');
    } else if (u < 0x800) {
        put(0xC0 | u >> 6);
        put(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        put(0xE0 | u >> 12);
        put(0x80 | (u >> 6 & 0x3F));
        put(0x80 | (u & 0x3F));
    } else {
        put(0xF0 | u >> 18);
        put(0x80 | (u >> 12 & 0x3F));
        put(0x80 | (u >> 6 & 0x3F));
        put(0x80 | (u & 0x3F));
    }
}

}  // namespace

// Looked up once, when the terminal is taken.
bool TerminalOutput::LookUpStrings(int rowCount, int columnCount) {
    TerminalStrings& strings = strings_;
    // Stays false until everything is found, so that an early return leaves the painting to
    // curses.
    ownFrames_ = false;
    cupString = Capability("cup");
    csrString = Capability("csr");
    const char* clear = Capability("clear");
    const char* plain = Capability("sgr0");
    if (!cupString || !csrString || !clear || !plain) return false;
    // Capability has already taken the delays out, so an ANSI string that differs only by its
    // padding can still match.
    ansiMoves = std::strcmp(cupString, "\033[%i%p1%d;%p2%dH") == 0 &&
                std::strcmp(csrString, "\033[%i%p1%d;%p2%dr") == 0;
    strings.Clear = clear;
    strings.Plain = plain;
    strings.Goto = GotoCell;
    strings.Region = SetRegion;
    const char* ind = Capability("ind");
    // A line feed on the last line of the scroll region scrolls it as well, and stands in for a
    // missing ind.
    strings.ScrollUp = ind ? ind : "\n";
    eraseLine_ = Capability("el");
    strings.FillsInColour = Flag("bce");
    // Erasing to the end of the line can stand for coloured blanks only where erased cells take
    // the current background, and only where the terminal is as wide as the screen: on a wider one
    // it would colour the columns beyond.
    strings.EraseLine =
        eraseLine_ && strings.FillsInColour && columnCount == ScreenColumns ? eraseLine_ : "";
    const char* bel = Capability("bel");
    strings.Bell = bel ? bel : "\a";
    const char* civis = Capability("civis");
    const char* cnorm = Capability("cnorm");
    const char* cvvis = Capability("cvvis");
    strings.HideCursor = civis ? civis : "";
    strings.ShowCursor = cnorm ? cnorm : "";
    // In DECSCUSR 4 is a steady underline and 2 a steady block. Each result is copied at once,
    // since the next tiparm call may overwrite it.
    if (cursorStyle_) {
        CopyShort(strings.UnderlineCursor, tiparm(cursorStyle_, 4));
        CopyShort(strings.BlockCursor, tiparm(cursorStyle_, 2));
    } else {
        CopyShort(strings.UnderlineCursor, "");
        CopyShort(strings.BlockCursor, cvvis);
    }
    // A terminal that wraps as soon as the last column is written scrolls when the bottom right
    // cell is. That touches the picture only if the screen's last row is also the terminal's.
    strings.LastCellScrolls = Flag("am") && !Flag("xenl") && rowCount == ScreenRows;
    strings.Rows = rowCount;
    const char* setaf = Capability("setaf");
    const char* setab = Capability("setab");
    const char* bold = Capability("bold");
    const char* blink = Capability("blink");
    const char* rev = Capability("rev");
    const char* op = Capability("op");
    // Every attribute byte gets its strings here, once, so that none has to be formatted while a
    // frame is painted. LookOf and colours_ decide the result, so the colours must be set up
    // before.
    for (int a = 0; a < 256; ++a) {
        Look look = LookOf(static_cast<uint8_t>(a));
        TerminalStrings::Short& all = strings.Attr[static_cast<size_t>(a)];
        TerminalStrings::Short& only = strings.Colours[static_cast<size_t>(a)];
        // sgr0 comes first because it switches off modes and may reset colours: after the others
        // it would undo them.
        CopyShort(all, plain);
        if (look.Blink) AppendShort(all, blink);
        if (look.Bold) AppendShort(all, bold);
        if (look.Reverse) AppendShort(all, rev);
        CopyShort(only, "");
        if (look.Fore >= 0 && setaf && setab) {
            AppendShort(only, tiparm(setaf, look.Fore));
            AppendShort(only, tiparm(setab, look.Back));
            // The colours follow the modes in the full string, while the colour string alone
            // serves a change that leaves the modes as they are.
            for (uint8_t i = 0; i < only.Length && all.Length < all.Bytes.size(); ++i)
                all.Bytes[all.Length++] = only.Bytes[i];
        } else if (colours_ != Colours::None) {
            // Back to the terminal's own colours: the whole string where it has no "op".
            only = op ? TerminalStrings::Short{} : all;
            if (op) CopyShort(only, op);
        }
        // Blink is bit 0, bold bit 1 and reverse bit 2: bold with reverse gives 6.
        strings.Modes[static_cast<size_t>(a)] =
            static_cast<uint8_t>(look.Blink | look.Bold << 1 | look.Reverse << 2);
    }
    for (int c = 0; c < 256; ++c)
        EncodeGlyph(strings.Glyph[static_cast<size_t>(c)], GlyphOf(static_cast<uint8_t>(c)), utf8_);
    ownFrames_ = true;
    return true;
}

// Only what depends on the size is worked out again; the strings themselves stay as LookUpStrings
// left them. Where curses paints, ownFrames_ is false and the erase string stays empty.
void TerminalOutput::Resized(int rowCount, int columnCount) {
    shadowValid_ = false;
    strings_.Rows = rowCount;
    strings_.LastCellScrolls = Flag("am") && !Flag("xenl") && rowCount == ScreenRows;
    strings_.EraseLine =
        ownFrames_ && eraseLine_ && strings_.FillsInColour && columnCount == ScreenColumns
            ? eraseLine_
            : "";
    painter_.Invalidate();
}
