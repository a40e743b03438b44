// src/host/terminal/cp437.h — the PC's character set (code page 437) and its Unicode glyphs
#pragma once

#include <cstdint>

// The glyph the PC showed for a code, control codes included: 1 is ☺, 205 is ═, 0 and 255
// are blanks.
char32_t Cp437ToUnicode(uint8_t code);

// The code whose glyph is this character, or -1 when the PC had no such glyph. ASCII stays
// itself, so that control characters keep their meaning on input.
int UnicodeToCp437(char32_t ch);
