// src/host/keyboard.h — keys in the PC convention: a character, or 0 followed by a scan code
#pragma once

#include <cstdint>

struct Keyboard {
    virtual ~Keyboard() = default;
    virtual bool KeyPressed() = 0;  // only looks: the key stays waiting
    virtual uint8_t ReadKey() = 0;  // takes one byte of a key; waits for one when none is waiting
};
