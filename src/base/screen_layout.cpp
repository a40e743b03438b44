// src/base/screen_layout.cpp — the fields outside the windows, written from every feature
#include "base/screen_layout.h"

#include "base/dialog_kit.h"
#include "base/window_state.h"
#include "screen/console.h"
#include "screen/saved_cursor.h"
#include "screen/window_kit.h"

void WriteStatusAt(const Window& field, std::string_view text) {
    SavedCursor saved;
    WriteConsoleAt(field, text);
}

void Blank(const Window& area) {
    ClearArea(area, Windows.WindowFore, Windows.WindowBack);
}
