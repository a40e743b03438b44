// src/host/terminal/key_decoder.cpp — the bytes a terminal sends for keys, turned into PC keys
#include "host/terminal/key_decoder.h"

#include <cstddef>
#include <string_view>

#include "host/scan_codes.h"
#include "host/terminal/cp437.h"
#include "text/control_chars.h"

namespace {

// The PC's scan codes of a key: plain, with Shift, Ctrl and Alt; None where the PC had none.
// The plain code names the key.
constexpr uint8_t None = 0;
struct ScanCodes {
    Scan::Code Plain;
    uint8_t Shifted, Ctrl, Alt;
};
constexpr ScanCodes KeyScans[] = {
    {Scan::F1, Scan::ShiftF1, Scan::CtrlF1, Scan::AltF1},
    {Scan::F2, Scan::ShiftF2, Scan::CtrlF2, Scan::AltF2},
    {Scan::F3, Scan::ShiftF3, Scan::CtrlF3, Scan::AltF3},
    {Scan::F4, Scan::ShiftF4, Scan::CtrlF4, Scan::AltF4},
    {Scan::F5, Scan::ShiftF5, Scan::CtrlF5, Scan::AltF5},
    {Scan::F6, Scan::ShiftF6, Scan::CtrlF6, Scan::AltF6},
    {Scan::F7, Scan::ShiftF7, Scan::CtrlF7, Scan::AltF7},
    {Scan::F8, Scan::ShiftF8, Scan::CtrlF8, Scan::AltF8},
    {Scan::F9, Scan::ShiftF9, Scan::CtrlF9, Scan::AltF9},
    {Scan::F10, Scan::ShiftF10, Scan::CtrlF10, Scan::AltF10},
    {Scan::F11, Scan::ShiftF11, Scan::CtrlF11, Scan::AltF11},
    {Scan::F12, Scan::ShiftF12, Scan::CtrlF12, Scan::AltF12},
    {Scan::Up, None, Scan::CtrlUp, Scan::AltUp},
    {Scan::Down, None, Scan::CtrlDown, Scan::AltDown},
    {Scan::Left, None, Scan::CtrlLeft, Scan::AltLeft},
    {Scan::Right, None, Scan::CtrlRight, Scan::AltRight},
    {Scan::Home, None, Scan::CtrlHome, Scan::AltHome},
    {Scan::End, None, Scan::CtrlEnd, Scan::AltEnd},
    {Scan::PgUp, None, Scan::CtrlPgUp, Scan::AltPgUp},
    {Scan::PgDn, None, Scan::CtrlPgDn, Scan::AltPgDn},
    {Scan::Ins, None, Scan::CtrlIns, Scan::AltIns},
    {Scan::Del, None, Scan::CtrlDel, Scan::AltDel},
    {Scan::ShiftTab, None, None, None},  // Shift-Tab, the back tab
};

// Every key the decoder names is in the table.
const ScanCodes& ScansOf(Scan::Code key) {
    for (const ScanCodes& s : KeyScans)
        if (s.Plain == key) return s;
    return KeyScans[0];
}

// The scan code of a key with modifiers: Alt counts before Ctrl before Shift, and a
// modifier the PC had no code for is left out.
uint8_t ScanWith(Scan::Code key, uint8_t mods) {
    const ScanCodes& s = ScansOf(key);
    if ((mods & KeyDecoder::Alt) && s.Alt) return s.Alt;
    if ((mods & KeyDecoder::Ctrl) && s.Ctrl) return s.Ctrl;
    if ((mods & KeyDecoder::Shift) && s.Shifted) return s.Shifted;
    return s.Plain;
}

// Alt with a letter or digit; 0 for a character the PC had no Alt key for.
uint8_t AltScan(uint8_t ch) {
    static constexpr uint8_t Letters[26] = {
        Scan::AltA, Scan::AltB, Scan::AltC, Scan::AltD, Scan::AltE, Scan::AltF, Scan::AltG,
        Scan::AltH, Scan::AltI, Scan::AltJ, Scan::AltK, Scan::AltL, Scan::AltM, Scan::AltN,
        Scan::AltO, Scan::AltP, Scan::AltQ, Scan::AltR, Scan::AltS, Scan::AltT, Scan::AltU,
        Scan::AltV, Scan::AltW, Scan::AltX, Scan::AltY, Scan::AltZ};
    if (ch >= 'a' && ch <= 'z') return Letters[ch - 'a'];
    if (ch >= 'A' && ch <= 'Z') return Letters[ch - 'A'];
    if (ch >= '1' && ch <= '9') return static_cast<uint8_t>(Scan::Alt1 + (ch - '1'));
    if (ch == '0') return Scan::Alt0;
    if (ch == '-') return Scan::AltMinus;
    if (ch == '=') return Scan::AltEquals;
    return None;
}

// The modifier parameter of xterm's sequences: 1 + Shift 1 + Alt 2 + Ctrl 4 (+ Meta 8).
uint8_t ModsFromParameter(int p) {
    if (p < 2) return 0;
    int m = p - 1;
    uint8_t mods = 0;
    if (m & 1) mods |= KeyDecoder::Shift;
    if (m & (2 | 8)) mods |= KeyDecoder::Alt;
    if (m & 4) mods |= KeyDecoder::Ctrl;
    return mods;
}

// Keys of the CSI n ~ form (vt220, xterm, the Linux console, rxvt). rxvt and the Linux
// console send Shift-F3 to Shift-F10 as F13 to F20.
bool TildeKey(int n, Scan::Code& key, uint8_t& mods) {
    namespace K = Scan;
    struct Entry {
        int N;
        Scan::Code Key;
        uint8_t Mods;
    };
    static constexpr Entry Table[] = {
        {1, K::Home, 0},
        {2, K::Ins, 0},
        {3, K::Del, 0},
        {4, K::End, 0},
        {5, K::PgUp, 0},
        {6, K::PgDn, 0},
        {7, K::Home, 0},
        {8, K::End, 0},
        {11, K::F1, 0},
        {12, K::F2, 0},
        {13, K::F3, 0},
        {14, K::F4, 0},
        {15, K::F5, 0},
        {17, K::F6, 0},
        {18, K::F7, 0},
        {19, K::F8, 0},
        {20, K::F9, 0},
        {21, K::F10, 0},
        {23, K::F11, 0},
        {24, K::F12, 0},
        {25, K::F3, KeyDecoder::Shift},
        {26, K::F4, KeyDecoder::Shift},
        {28, K::F5, KeyDecoder::Shift},
        {29, K::F6, KeyDecoder::Shift},
        {31, K::F7, KeyDecoder::Shift},
        {32, K::F8, KeyDecoder::Shift},
        {33, K::F9, KeyDecoder::Shift},
        {34, K::F10, KeyDecoder::Shift},
    };
    for (const Entry& e : Table) {
        if (e.N != n) continue;
        key = e.Key;
        mods = e.Mods;
        return true;
    }
    return false;
}

// Final letters shared by CSI and SS3: cursor keys, Home and End, F1-F4.
bool LetterKey(uint8_t final, Scan::Code& key) {
    namespace K = Scan;
    switch (final) {
        case 'A':
            key = K::Up;
            return true;
        case 'B':
            key = K::Down;
            return true;
        case 'C':
            key = K::Right;
            return true;
        case 'D':
            key = K::Left;
            return true;
        case 'H':
            key = K::Home;
            return true;
        case 'F':
            key = K::End;
            return true;
        case 'P':
            key = K::F1;
            return true;
        case 'Q':
            key = K::F2;
            return true;
        case 'R':
            key = K::F3;
            return true;
        case 'S':
            key = K::F4;
            return true;
        default:
            return false;
    }
}

// rxvt's lower-case finals: the cursor keys with Shift (after CSI) or Ctrl (after SS3).
bool RxvtArrow(uint8_t final, Scan::Code& key) {
    namespace K = Scan;
    switch (final) {
        case 'a':
            key = K::Up;
            return true;
        case 'b':
            key = K::Down;
            return true;
        case 'c':
            key = K::Right;
            return true;
        case 'd':
            key = K::Left;
            return true;
        default:
            return false;
    }
}

}  // namespace

void KeyDecoder::Reset() {
    seq_ = Seq::Ground;
    prefix_ = Prefix::None;
    pasting_ = false;
    endMarkSeen_ = pasteUtf8Missing_ = 0;
    head_ = count_ = 0;
    mouseHead_ = mouseCount_ = 0;
}

MouseReport KeyDecoder::TakeMouse() {
    MouseReport r = mouse_[static_cast<size_t>(mouseHead_)];
    mouseHead_ = (mouseHead_ + 1) % static_cast<int>(mouse_.size());
    --mouseCount_;
    return r;
}

Key KeyDecoder::Take() {
    Key k = queue_[static_cast<size_t>(head_)];
    head_ = (head_ + 1) % static_cast<int>(queue_.size());
    --count_;
    return k;
}

int64_t KeyDecoder::Deadline() const {
    if (pasting_) return count_ == 0 ? lastByte_ + PasteGapMicros : -1;
    int64_t deadline = -1;
    if (seq_ != Seq::Ground) deadline = lastByte_ + SequenceGapMicros;
    if (prefix_ != Prefix::None) {
        int64_t d = prefixStart_ + EscapeTimeoutMicros;
        if (deadline < 0 || d < deadline) deadline = d;
    }
    return deadline;
}

void KeyDecoder::Expire(int64_t micros) {
    if (pasting_) {
        if (count_ == 0 && micros - lastByte_ >= PasteGapMicros) EndPaste();
        return;
    }
    if (seq_ != Seq::Ground && micros - lastByte_ >= SequenceGapMicros) SequenceTimeout();
    if (prefix_ != Prefix::None && micros - prefixStart_ >= EscapeTimeoutMicros) FlushPrefix();
}

void KeyDecoder::Feed(uint8_t byte, int64_t micros) {
    Expire(micros);
    if (pasting_) {
        Paste(byte);
    } else if (seq_ == Seq::Ground) {
        Ground(byte, micros);
    } else {
        Sequence(byte, micros);
    }
    lastByte_ = micros;
}

void KeyDecoder::Ground(uint8_t byte, int64_t micros) {
    if (byte == Esc) {
        seq_ = Seq::Esc;
        meta_ = false;
        seqStart_ = micros;
    } else if (byte >= 0xC2 && byte <= 0xF4) {
        seq_ = Seq::Utf8;
        utf8Missing_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
        codePoint_ = byte & (0x3F >> utf8Missing_);
        seqStart_ = micros;
    } else {
        EmitChar(TokenKind::Char, byte, micros);
    }
}

void KeyDecoder::Sequence(uint8_t byte, int64_t micros) {
    switch (seq_) {
        case Seq::Esc:
            if (byte == '[' || byte == 'O') {
                seq_ = byte == '[' ? Seq::Csi : Seq::Ss3;
                paramLength_ = 0;
                paramOverflow_ = false;
            } else if (byte == Esc) {
                seq_ = Seq::EscEsc;
                secondEsc_ = micros;
            } else if (byte < 0x80) {
                seq_ = Seq::Ground;
                EmitChar(TokenKind::AltChar, byte, seqStart_);
            } else {
                seq_ = Seq::Ground;
                EmitChar(TokenKind::Escape, Esc, seqStart_);
                Ground(byte, micros);
            }
            return;
        case Seq::EscEsc:
            if (byte == '[' || byte == 'O') {
                // Meta sending Escape in front of a key's own sequence: the Alt form.
                seq_ = byte == '[' ? Seq::Csi : Seq::Ss3;
                meta_ = true;
                paramLength_ = 0;
                paramOverflow_ = false;
            } else {
                EmitChar(TokenKind::Escape, Esc, seqStart_);
                seq_ = Seq::Esc;
                seqStart_ = secondEsc_;
                Sequence(byte, micros);
            }
            return;
        case Seq::Csi:
        case Seq::Ss3:
            if (seq_ == Seq::Csi && byte == '[' && paramLength_ == 0 && !paramOverflow_) {
                seq_ = Seq::LinuxF;
            } else if (byte >= 0x20 && byte <= 0x3F && !(byte == '$' && seq_ == Seq::Csi)) {
                if (paramLength_ < static_cast<int>(params_.size()))
                    params_[static_cast<size_t>(paramLength_++)] = byte;
                else
                    paramOverflow_ = true;
            } else if ((byte >= 0x40 && byte <= 0x7E) || byte == '$') {
                // rxvt ends its Shift forms with $, elsewhere an intermediate byte.
                Seq kind = seq_;
                seq_ = Seq::Ground;
                if (kind == Seq::Csi)
                    FinishCsi(byte, seqStart_);
                else
                    FinishSs3(byte, seqStart_);
            } else {
                // A control character cuts the sequence off: it is dropped, the byte counts.
                seq_ = Seq::Ground;
                Ground(byte, micros);
            }
            return;
        case Seq::LinuxF:
            seq_ = Seq::Ground;
            if (byte >= 'A' && byte <= 'E')
                EmitKey(static_cast<Scan::Code>(Scan::F1 + (byte - 'A')), meta_ ? Alt : 0,
                        seqStart_);
            else if (byte < 0x20)
                Ground(byte, micros);
            return;
        case Seq::Utf8:
            if ((byte & 0xC0) != 0x80) {
                seq_ = Seq::Ground;  // a broken character is dropped
                Ground(byte, micros);
                return;
            }
            codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
            if (--utf8Missing_ == 0) {
                seq_ = Seq::Ground;
                int code = UnicodeToCp437(codePoint_);
                if (code >= 0) EmitChar(TokenKind::Char, static_cast<uint8_t>(code), seqStart_);
            }
            return;
        case Seq::Ground:
            return;
    }
}

void KeyDecoder::SequenceTimeout() {
    Seq kind = seq_;
    seq_ = Seq::Ground;
    switch (kind) {
        case Seq::Esc:
            EmitChar(TokenKind::Escape, Esc, seqStart_);
            break;
        case Seq::EscEsc:
            EmitChar(TokenKind::Escape, Esc, seqStart_);
            EmitChar(TokenKind::Escape, Esc, secondEsc_);
            break;
        case Seq::Csi:
        case Seq::Ss3:
            // Meta with [ or O, sent as Escape and the character.
            if (paramLength_ == 0 && !meta_)
                EmitChar(TokenKind::AltChar, kind == Seq::Csi ? '[' : 'O', seqStart_);
            break;
        default:
            break;
    }
}

void KeyDecoder::FinishCsi(uint8_t final, int64_t micros) {
    if (paramOverflow_) return;
    // Private forms (mouse reports, answers to queries) are no keys.
    if (paramLength_ > 0 && params_[0] == '<') {
        FinishMouse(final);
        return;
    }
    if (paramLength_ > 0 && (params_[0] == '>' || params_[0] == '?')) return;
    int p[3] = {-1, -1, -1};
    int n = 0;
    for (int i = 0; i < paramLength_; ++i) {
        uint8_t c = params_[static_cast<size_t>(i)];
        if (c == ';') {
            if (++n >= 3) return;
        } else if (c >= '0' && c <= '9') {
            p[n] = (p[n] < 0 ? 0 : p[n]) * 10 + (c - '0');
            if (p[n] > 0xFFFF) return;
        } else {
            return;
        }
    }
    if (final == '~' && p[0] == 200 && n == 0) {
        StartPaste();
        return;
    }
    uint8_t mods = ModsFromParameter(p[1]);
    if (meta_) mods |= Alt;
    Scan::Code key;
    if (LetterKey(final, key)) {
        EmitKey(key, mods, micros);
    } else if (final == 'Z') {
        EmitKey(Scan::ShiftTab, mods, micros);
    } else if (RxvtArrow(final, key)) {
        EmitKey(key, mods | Shift, micros);
    } else if (final == '~' || final == '^' || final == '$' || final == '@') {
        // xterm's CSI 27 ; mods ; code ~ for characters with modifiers.
        if (p[0] == 27 && p[2] >= 0 && p[2] < 0x80) {
            uint8_t ch = static_cast<uint8_t>(p[2]);
            if ((mods & Ctrl) && ((ch >= '@' && ch <= '_') || (ch >= 'a' && ch <= 'z'))) ch &= 0x1F;
            EmitChar(mods & Alt ? TokenKind::AltChar : TokenKind::Char, ch, micros);
            return;
        }
        uint8_t keyMods = 0;
        if (!TildeKey(p[0], key, keyMods)) return;
        // rxvt's finals: ^ Ctrl, $ Shift, @ Ctrl and Shift.
        if (final == '^' || final == '@') keyMods |= Ctrl;
        if (final == '$' || final == '@') keyMods |= Shift;
        EmitKey(key, mods | keyMods, micros);
    }
}

// b: the button in bits 0-1 (3: none), Shift 4, Meta 8, Ctrl 16, motion 32, wheel 64 (64 up,
// 65 down, 66 left, 67 right); x and y the cell; M a press or move, m a release.
void KeyDecoder::FinishMouse(uint8_t final) {
    if (final != 'M' && final != 'm') return;
    int p[3] = {0, 0, 0};
    int n = 0;
    for (int i = 1; i < paramLength_; ++i) {
        uint8_t c = params_[static_cast<size_t>(i)];
        if (c == ';') {
            if (++n >= 3) return;
        } else if (c >= '0' && c <= '9') {
            p[n] = p[n] * 10 + (c - '0');
            if (p[n] > 9999) return;
        } else {
            return;
        }
    }
    if (n != 2 || p[1] < 1 || p[2] < 1) return;
    MouseReport r;
    r.Column = static_cast<int16_t>(p[1]);
    r.Row = static_cast<int16_t>(p[2]);
    int b = p[0];
    if (b & 64) {
        static constexpr MouseReport::Kind Wheels[4] = {
            MouseReport::WheelUp, MouseReport::WheelDown, MouseReport::WheelLeft,
            MouseReport::WheelRight};
        if (final == 'm') return;  // wheels have no release
        r.What = Wheels[b & 3];
    } else {
        r.Which = static_cast<MouseReport::Button>(b & 3);
        r.What = b & 32         ? MouseReport::Move
                 : final == 'm' ? MouseReport::Release
                                : MouseReport::Press;
        if (r.What == MouseReport::Press && r.Which == MouseReport::NoButton)
            r.What = MouseReport::Move;
    }
    int size = static_cast<int>(mouse_.size());
    if (mouseCount_ == size) {
        mouseHead_ = (mouseHead_ + 1) % size;
        --mouseCount_;
    }
    mouse_[static_cast<size_t>((mouseHead_ + mouseCount_++) % size)] = r;
}

void KeyDecoder::FinishSs3(uint8_t final, int64_t micros) {
    if (paramOverflow_) return;
    // Old xterms put the modifier straight after SS3: ESC O 5 P.
    int p = -1;
    for (int i = 0; i < paramLength_; ++i) {
        uint8_t c = params_[static_cast<size_t>(i)];
        if (c == ';') {
            p = -1;
        } else if (c >= '0' && c <= '9' && p < 100) {
            p = (p < 0 ? 0 : p) * 10 + (c - '0');
        }
    }
    uint8_t mods = ModsFromParameter(p);
    if (meta_) mods |= Alt;
    Scan::Code key;
    if (LetterKey(final, key)) {
        EmitKey(key, mods, micros);
    } else if (RxvtArrow(final, key)) {
        EmitKey(key, mods | Ctrl, micros);
    } else if (final == 'M') {
        EmitChar(meta_ ? TokenKind::AltChar : TokenKind::Char, '\r', micros);
    } else if (final >= 'j' && final <= 'y') {
        // The keypad in application mode: * + , - . / and the digits.
        static constexpr char Keypad[] = "*+,-./0123456789";
        EmitChar(meta_ ? TokenKind::AltChar : TokenKind::Char,
                 static_cast<uint8_t>(Keypad[final - 'j']), micros);
    }
}

void KeyDecoder::EmitKey(Scan::Code key, uint8_t mods, int64_t micros) {
    Token t{TokenKind::Key};
    t.Which = key;
    t.Mods = mods;
    t.Micros = micros;
    Accept(t);
}

void KeyDecoder::EmitChar(TokenKind kind, uint8_t ch, int64_t micros) {
    Token t{kind};
    t.Char = ch;
    t.Micros = micros;
    Accept(t);
}

void KeyDecoder::Accept(const Token& t) {
    if (prefix_ != Prefix::None && t.Micros - prefixStart_ >= EscapeTimeoutMicros) FlushPrefix();
    Prefix prefix = prefix_;
    prefix_ = Prefix::None;
    switch (prefix) {
        case Prefix::None:
            if (t.Kind == TokenKind::Escape) {
                prefix_ = Prefix::One;
                prefixStart_ = t.Micros;
            } else {
                Output(t);
            }
            return;
        case Prefix::One:
            if (t.Kind == TokenKind::Escape) {
                prefix_ = Prefix::Two;
                prefixStart_ = t.Micros;
            } else if (t.Kind == TokenKind::Key && ScansOf(t.Which).Alt) {
                PushExtended(ScansOf(t.Which).Alt);
            } else if (t.Kind != TokenKind::Key && AltScan(t.Char)) {
                PushExtended(AltScan(t.Char));
            } else {
                PushChar(Esc);
                Output(t);
            }
            return;
        case Prefix::Two:
            if (t.Kind == TokenKind::Key && ScansOf(t.Which).Ctrl) {
                PushExtended(ScanWith(t.Which, static_cast<uint8_t>(t.Mods | Ctrl)));
            } else if (t.Kind == TokenKind::Escape) {
                PushChar(Esc);
                prefix_ = Prefix::One;
                prefixStart_ = t.Micros;
            } else {
                PushChar(Esc);
                Output(t);
            }
            return;
    }
}

void KeyDecoder::Output(const Token& t) {
    switch (t.Kind) {
        case TokenKind::Key:
            PushExtended(ScanWith(t.Which, t.Mods));
            return;
        case TokenKind::AltChar:
            if (AltScan(t.Char)) {
                PushExtended(AltScan(t.Char));
                return;
            }
            PushChar(Esc);
            [[fallthrough]];
        case TokenKind::Char:
            // Enter is a carriage return; Ctrl-J stays a line feed, as every control
            // character is sent as itself.
            if (t.Char == 0x7F)
                PushChar('\b');
            else
                PushChar(t.Char);
            return;
        case TokenKind::Escape:
            PushChar(Esc);
            return;
    }
}

// The Escape prefix that waited in vain is one Escape.
void KeyDecoder::FlushPrefix() {
    PushChar(Esc);
    prefix_ = Prefix::None;
}

void KeyDecoder::PushChar(uint8_t ch) {
    // A NUL typed at the terminal (Ctrl-Space) is no key, as the PC's keyboard gave none.
    if (ch != 0) Push(Key::Typed(ch));
}

void KeyDecoder::PushExtended(uint8_t scan) {
    if (scan != 0) Push(Key::Extended(static_cast<Scan::Code>(scan)));
}

void KeyDecoder::Push(const Key& key) {
    int size = static_cast<int>(queue_.size());
    if (count_ >= size) return;
    queue_[static_cast<size_t>((head_ + count_++) % size)] = key;
}

namespace {
// What ends a paste; ESC [ 200 ~ began it.
constexpr std::string_view PasteEnd = "\x1b[201~";
}  // namespace

// An Escape typed just before the paste gets no key of the paste as its own.
void KeyDecoder::StartPaste() {
    if (prefix_ != Prefix::None) FlushPrefix();
    pasting_ = true;
    endMarkSeen_ = pasteUtf8Missing_ = 0;
}

// The end mark may come in pieces, over several reads: the bytes of one that turns out to be
// none are text of the paste.
void KeyDecoder::Paste(uint8_t byte) {
    if (byte == static_cast<uint8_t>(PasteEnd[static_cast<size_t>(endMarkSeen_)])) {
        if (++endMarkSeen_ == static_cast<int>(PasteEnd.size())) {
            pasting_ = false;
            endMarkSeen_ = pasteUtf8Missing_ = 0;
        }
        return;
    }
    if (endMarkSeen_ > 0) {
        int seen = endMarkSeen_;
        endMarkSeen_ = 0;
        for (int i = 0; i < seen; ++i)
            PasteByte(static_cast<uint8_t>(PasteEnd[static_cast<size_t>(i)]));
        Paste(byte);  // it may begin the end mark itself
        return;
    }
    PasteByte(byte);
}

// Every byte is a character of the paste as it stands, control characters too; the
// terminal's UTF-8 becomes the PC's character set as typed text does.
void KeyDecoder::PasteByte(uint8_t byte) {
    if (pasteUtf8Missing_ > 0) {
        if ((byte & 0xC0) == 0x80) {
            pasteCodePoint_ = (pasteCodePoint_ << 6) | (byte & 0x3F);
            if (--pasteUtf8Missing_ == 0) {
                int code = UnicodeToCp437(pasteCodePoint_);
                if (code >= 0) Push(Key::PastedChar(static_cast<uint8_t>(code)));
            }
            return;
        }
        pasteUtf8Missing_ = 0;  // a broken character is dropped
    }
    if (byte >= 0xC2 && byte <= 0xF4) {
        pasteUtf8Missing_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
        pasteCodePoint_ = byte & (0x3F >> pasteUtf8Missing_);
    } else {
        Push(Key::PastedChar(byte));
    }
}

// A paste whose end mark never came: what came of the mark is text, and the keys begin again.
void KeyDecoder::EndPaste() {
    int seen = endMarkSeen_;
    endMarkSeen_ = 0;
    for (int i = 0; i < seen; ++i)
        PasteByte(static_cast<uint8_t>(PasteEnd[static_cast<size_t>(i)]));
    pasting_ = false;
    pasteUtf8Missing_ = 0;
}
