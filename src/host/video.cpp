// src/host/video.cpp — the program's video memory
#include "host/video.h"

namespace {
VideoMemory video;
}  // namespace

VideoMemory& Video() {
    return video;
}
