// src/host/keyboard.h — keys in the PC convention: a character, or 0 followed by a scan code
#pragma once

#include <cstdint>

struct Keyboard {
    virtual ~Keyboard() = default;
    virtual bool KeyPressed() = 0;  // only looks: the key stays waiting
    virtual uint8_t ReadKey() = 0;  // takes one byte of a key; waits for one when none is waiting
};

// One whole key: a character, or an extended key with its scan code. A 0 that no scan code
// follows is the character 0.
struct WholeKey {
    uint8_t Char = 0;
    bool Extended = false;
    uint8_t Scan = 0;
};
// Waits without spinning until a key is there, in the idle wait, and leaves it waiting: the key
// then reaches whoever reads next (a "Press Any Key" leaves it to the main loop).
void WaitForKey();
// Waits for a key in the idle wait (the screen and the lines go on meanwhile) and takes it
// whole, so that an extended key's scan code never reaches anyone as a key of its own.
WholeKey ReadWholeKey();
