// src/screen/video.cpp — the program's video memory
#include "screen/video.h"

namespace {
VideoMemory video;
}  // namespace

VideoMemory& Video() {
    return video;
}
