// tests/files/screen_watch.h — the screen as it stood while an action waited for a key
#pragma once

#include <algorithm>
#include <string>

#include "rig/rig.h"

// Takes a copy of the screen at the first wait after a virtual time, so that a test can see a
// window that waits for a key and is gone once the key has come.
struct ScreenWatch {
    Rig& rig;
    int64_t AtMicros;
    bool Taken = false;
    std::string Rows[26];

    ScreenWatch(Rig& r, int64_t atMs) : rig(r), AtMicros(r.Now() + Ms(atMs)) {
        rig.Host.Clock.Sources.push_back(Look);
        rig.Host.Clock.SourceArgs.push_back(this);
    }
    ~ScreenWatch() {
        auto& args = rig.Host.Clock.SourceArgs;
        auto at = std::find(args.begin(), args.end(), this);
        if (at == args.end()) return;
        rig.Host.Clock.Sources.erase(rig.Host.Clock.Sources.begin() + (at - args.begin()));
        args.erase(at);
    }
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    bool Shows(std::string_view text) const {
        for (const std::string& row : Rows)
            if (row.find(text) != std::string::npos) return true;
        return false;
    }
    std::string Text(int x, int y, int length) const {
        return Rows[y].substr(static_cast<size_t>(x - 1), static_cast<size_t>(length));
    }

private:
    static int64_t Look(void* arg) {
        auto* watch = static_cast<ScreenWatch*>(arg);
        if (watch->Taken) return INT64_MAX;
        if (watch->rig.Now() < watch->AtMicros) return watch->AtMicros;
        for (int y = 1; y <= 25; ++y) watch->Rows[y] = watch->rig.Row(y);
        watch->Taken = true;
        return INT64_MAX;
    }
};
