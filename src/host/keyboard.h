// src/host/keyboard.h — the keys the user types, one whole key at a time
#pragma once

#include "host/key.h"

struct Keyboard {
    virtual ~Keyboard() = default;
    virtual bool KeyPressed() = 0;  // only looks: the key stays waiting
    virtual Key ReadKey() = 0;      // takes the next key; waits for one when none is waiting
};

// Waits without spinning until a key is there, in the idle wait, and leaves it waiting: the key
// then reaches whoever reads next (a "Press Any Key" leaves it to the main loop).
void WaitForKey();
// Waits for a key in the idle wait (the screen and the lines go on meanwhile) and takes it.
Key ReadWholeKey();
