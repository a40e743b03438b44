// src/host/key.h — one key: a character, an extended key or a step of the mouse
#pragma once

#include <cstdint>

#include "host/scan_codes.h"

// The mouse as a key: the pointer moved a step up, down, left or right (or a wheel turned that
// way), or a button clicked.
enum class MouseStep : uint8_t { Up, Down, Left, Right, RightButton, LeftButton };

// What the keyboard gives and every reader of keys takes. Each kind has its own field, so that
// no character is ever mistaken for a key: é, Alt-D and the mouse moving left are three kinds,
// not three values of one code.
struct Key {
    enum class Kind : uint8_t { Char, Extended, Mouse };
    Kind What = Kind::Char;
    // Kind::Char: a character of the PC's set. A pasted one is text whatever it is: an Escape
    // in a paste is the character 1Bh, never the Escape key.
    uint8_t Char = 0;
    bool Pasted = false;
    Scan::Code Scan{};  // Kind::Extended: the PC's scan code, the key's name
    MouseStep Mouse{};  // Kind::Mouse

    static constexpr Key Typed(uint8_t c) { return Key{Kind::Char, c}; }
    static constexpr Key PastedChar(uint8_t c) { return Key{Kind::Char, c, true}; }
    static constexpr Key Extended(Scan::Code s) { return Key{Kind::Extended, 0, false, s}; }
    static constexpr Key OfMouse(MouseStep m) { return Key{Kind::Mouse, 0, false, {}, m}; }

    constexpr bool IsChar() const { return What == Kind::Char; }
    constexpr bool IsExtended() const { return What == Kind::Extended; }
    constexpr bool IsMouse() const { return What == Kind::Mouse; }
    // A character that is text wherever it goes: printable, or pasted. Only a pasted line end
    // keeps its meaning, so that a pasted line ends as a typed one does; a pasted NUL goes to the
    // TNC but is no text for a field or a file.
    constexpr bool IsText() const {
        return What == Kind::Char && (Char >= 0x20 || (Pasted && Char != 0x0D && Char != 0));
    }

    // The same key: a pasted character is not the key of that character (a pasted Escape is no
    // Escape key), but a pasted line end is Enter.
    constexpr bool operator==(const Key& k) const {
        if (What != k.What) return false;
        switch (What) {
            case Kind::Char:
                return Char == k.Char && (Pasted == k.Pasted || Char == 0x0D || Char >= 0x20);
            case Kind::Extended:
                return Scan == k.Scan;
            case Kind::Mouse:
                return Mouse == k.Mouse;
        }
        return false;
    }
};
