// src/base/beep.cpp — the one warning sound of every dialog
#include "base/beep.h"

#include "host/host.h"
#include "host/idle.h"

void Beep() {
    Speaker& speaker = TheSpeaker();
    speaker.Sound(800);
    Delay(150);
    speaker.Sound(600);
    Delay(100);
    speaker.NoSound();
}
