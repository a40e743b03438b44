// src/host/keyboard.cpp — the next key from the keyboard
#include "host/keyboard.h"

#include "host/host.h"
#include "host/idle.h"

void WaitForKey() {
    while (!TheKeyboard().KeyPressed()) WaitForEvents();
}

Key ReadWholeKey() {
    WaitForKey();
    return TheKeyboard().ReadKey();
}
