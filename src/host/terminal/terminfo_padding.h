// src/host/terminal/terminfo_padding.h — terminfo strings without their delays
#pragma once

#include <cstddef>

// A terminfo string may ask for a delay after it ("$<5>", "$<2*/>", as vt100's do): tputs turns
// that into pad characters at the line's speed. The frames are written whole, without tputs, and
// a terminal emulator needs no padding, so the delays are left out of what is sent.

// Copies text without its delays into out, ended by a NUL, as far as room allows; gives the
// bytes copied.
size_t CopyWithoutDelays(const char* text, char* out, size_t room);
