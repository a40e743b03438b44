// src/host/keyboard.cpp — one whole key from the keyboard
#include "host/keyboard.h"

#include "host/host.h"
#include "host/idle.h"

void WaitForKey() {
    while (!TheKeyboard().KeyPressed()) WaitForEvents();
}

WholeKey ReadWholeKey() {
    Keyboard& keys = TheKeyboard();
    WaitForKey();
    WholeKey key;
    key.Char = keys.ReadKey();
    if (key.Char == 0 && keys.KeyPressed()) {
        key.Extended = true;
        key.Scan = keys.ReadKey();
    }
    return key;
}
