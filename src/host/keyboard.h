// src/host/keyboard.h — the keys the user types, one whole key at a time
#pragma once

#include "host/key.h"

struct Keyboard {
    virtual ~Keyboard() = default;
    virtual bool KeyPressed() = 0;  // only looks: the key stays waiting
    virtual Key ReadKey() = 0;      // takes the next key; waits for one when none is waiting
};

// Waits for a key in the idle wait (the screen and the lines go on meanwhile) and takes it.
Key ReadWholeKey();
