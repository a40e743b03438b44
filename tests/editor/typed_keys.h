// tests/editor/typed_keys.h — keys for the editor's tests: characters and extended keys
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rig/rig.h"

// One key as the keyboard gives it: a character, or an extended key's scan code.
struct Press {
    char Char = 0;
    uint8_t Scan = 0;
};
inline Press K(char c) {
    return {c, 0};
}
inline Press X(uint8_t scan) {
    return {0, scan};
}
inline std::vector<Press> Typed(std::string_view text) {
    std::vector<Press> keys;
    for (char c : text) keys.push_back(K(c));
    return keys;
}
inline std::vector<Press> operator+(std::vector<Press> a, const std::vector<Press>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The keys one after another, spaceMs apart from now on; returns when the last one comes.
inline int64_t TypeKeys(Rig& rig, const std::vector<Press>& keys, int64_t spaceMs = 100) {
    int64_t at = rig.Now();
    for (const Press& p : keys) {
        at += Ms(spaceMs);
        if (p.Scan)
            rig.Host.Keys.ExtendedAt(at, p.Scan);
        else
            rig.Host.Keys.TypeAt(at, std::string(1, p.Char));
    }
    return at;
}
