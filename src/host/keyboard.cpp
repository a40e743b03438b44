// src/host/keyboard.cpp — the next key from the keyboard
#include "host/keyboard.h"

#include "host/host.h"
#include "host/idle.h"

Key ReadWholeKey() {
    Keyboard& keys = TheKeyboard();
    while (!keys.KeyPressed()) WaitForEvents();
    return keys.ReadKey();
}
