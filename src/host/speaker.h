// src/host/speaker.h — the PC speaker
#pragma once

struct Speaker {
    virtual ~Speaker() = default;
    virtual void Sound(int hz) = 0;
    virtual void NoSound() = 0;
};
