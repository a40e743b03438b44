// src/host/terminal/key_decoder.h — the bytes a terminal sends for keys, turned into PC keys
#pragma once

#include <array>
#include <cstdint>

#include "host/key.h"
#include "host/mouse.h"

// Keys come out as the PC knew them: a character, or an extended key named by its scan code.
// The decoder knows what xterm, tmux and screen, the Linux console and rxvt send, and the times
// the bytes arrived tell a terminal's escape sequence (one burst) from a person typing Escape.
//
// Escape typed by a person is a prefix, so that every bound key can be typed on a terminal
// whose desktop takes Alt or Ctrl function keys for itself:
//   Esc, then a key within a second         Alt + that key (Esc F4 = Alt-F4, Esc X = Alt-X)
//   Esc Esc, then an F-key or cursor key    Ctrl + that key (Esc Esc F10 = Ctrl-F10)
//   Esc Esc, then anything else             one Escape, then that key
//   Esc (or Esc Esc), then nothing          one Escape, after a second
// A key that has no Alt (or Ctrl) form after the prefix gives Escape and then the key.
//
// A paste the terminal brackets (ESC [ 200 ~ ... ESC [ 201 ~, asked for with ESC [ ? 2004 h) is
// text: every byte between the marks is a pasted character, an Escape and every control
// character too, and no sequence in it is a key.
class KeyDecoder {
public:
    // Bytes closer together than this belong to one escape sequence.
    static constexpr int64_t SequenceGapMicros = 20000;
    // How long an Escape typed by a person waits for the key it modifies.
    static constexpr int64_t EscapeTimeoutMicros = 1000000;
    // A terminal sends a paste without a pause: once it has sent nothing for this long while
    // every key had been taken, a paste whose end mark never came is over, and the keyboard
    // gives keys again. (While keys wait the terminal is not read, so that time counts for
    // nothing.)
    static constexpr int64_t PasteGapMicros = 2000000;

    void Feed(uint8_t byte, int64_t micros);
    // Finishes what has waited for its timeout by now (a lone Escape, a cut-off sequence, a
    // paste without its end).
    void Expire(int64_t micros);
    // When Expire next has something to finish; -1 when nothing waits.
    int64_t Deadline() const;

    bool HasKey() const { return count_ > 0; }
    int Room() const { return static_cast<int>(queue_.size()) - count_; }
    Key Take();
    void Reset();
    bool Pasting() const { return pasting_; }

    // Mouse reports (xterm's SGR form, CSI < b ; x ; y M or m) come apart from the keys.
    bool HasMouse() const { return mouseCount_ > 0; }
    MouseReport TakeMouse();

    enum Modifier : uint8_t { Shift = 1, Alt = 2, Ctrl = 4 };

private:
    enum class TokenKind : uint8_t { Char, AltChar, Escape, Key };
    struct Token {
        TokenKind Kind;
        uint8_t Char = 0;
        Scan::Code Which{};  // the key's plain scan code
        uint8_t Mods = 0;
        int64_t Micros = 0;
    };
    enum class Seq : uint8_t { Ground, Esc, EscEsc, Csi, Ss3, LinuxF, Utf8 };
    enum class Prefix : uint8_t { None, One, Two };

    void Ground(uint8_t byte, int64_t micros);
    void Sequence(uint8_t byte, int64_t micros);
    void SequenceTimeout();
    void FinishCsi(uint8_t final, int64_t micros);
    void FinishSs3(uint8_t final, int64_t micros);
    void EmitKey(Scan::Code key, uint8_t mods, int64_t micros);
    void EmitChar(TokenKind kind, uint8_t ch, int64_t micros);
    void Accept(const Token& t);
    void Output(const Token& t);
    void FlushPrefix();
    void PushChar(uint8_t ch);
    void PushExtended(uint8_t scan);
    void Push(const Key& key);
    void FinishMouse(uint8_t final);
    void StartPaste();
    void Paste(uint8_t byte);
    void PasteByte(uint8_t byte);
    void EndPaste();

    // The escape sequence being read.
    Seq seq_ = Seq::Ground;
    bool meta_ = false;  // the sequence came after an extra Escape: the Alt form
    int64_t seqStart_ = 0, lastByte_ = 0, secondEsc_ = 0;
    std::array<uint8_t, 16> params_{};
    int paramLength_ = 0;
    bool paramOverflow_ = false;
    uint32_t codePoint_ = 0;
    int utf8Missing_ = 0;

    // The Escape prefix typed by a person.
    Prefix prefix_ = Prefix::None;
    int64_t prefixStart_ = 0;

    // The paste being read: how much of its end mark has come, and a character of several
    // UTF-8 bytes in it.
    bool pasting_ = false;
    int endMarkSeen_ = 0;
    uint32_t pasteCodePoint_ = 0;
    int pasteUtf8Missing_ = 0;

    // The terminal is read only as far as the queue can take it, so a key that does not fit
    // (which the reader never lets happen) is dropped.
    std::array<Key, 256> queue_{};
    int head_ = 0, count_ = 0;

    // The newest reports; when more come than are taken the oldest give way.
    std::array<MouseReport, 16> mouse_{};
    int mouseHead_ = 0, mouseCount_ = 0;
};
