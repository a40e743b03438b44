// src/screen/saved_cursor.h — the cursor kept while something is written outside the windows
#pragma once

#include "screen/window_kit.h"

// Takes the cursor's position when it is made and puts the cursor back there when it goes out
// of scope, so that typing in the window the cursor was in goes on where it left off. Restore
// puts it back earlier, for a flow that goes on from there.
class SavedCursor {
public:
    SavedCursor() { GetCursor(x_, y_); }
    ~SavedCursor() { Restore(); }
    SavedCursor(const SavedCursor&) = delete;
    SavedCursor& operator=(const SavedCursor&) = delete;

    void Restore() const { SetCursor(x_, y_); }

private:
    int x_ = 1, y_ = 1;
};
