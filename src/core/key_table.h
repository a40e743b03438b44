// src/core/key_table.h — every bound key: its legend on the help screen, the modes it acts in
// and its action
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "host/scan_codes.h"
#include "tnc/mode.h"

// Where a legend stands on the help screen.
struct HelpPlace {
    int column, row;
};

// One extended key and what it does. A key that is in no binding is sent to the TNC as its scan
// code; a bound key pressed in a mode it does not act in does nothing at all.
struct KeyBinding {
    Scan::Code key;
    // A row of keys bound as one (Alt-1 to Alt-9): its last key; none for a key alone.
    Scan::Code lastKey{};
    std::string_view legend{};  // as the help screen shows it; empty for a key it leaves out
    HelpPlace place{};
    // An on/off option: its legend ends with what the key would switch it to.
    const bool* option = nullptr;
    bool (*appliesIn)(Mode) = nullptr;  // the modes the key acts in; every mode when none
    void (*action)() = nullptr;
    void (*numbered)(int n) = nullptr;  // for a row of keys: n is the key's place in it, from 1
};

// In the order the help screen writes the legends.
std::span<const KeyBinding> KeyTable();
// The binding of an extended key; none for a key that is not bound.
const KeyBinding* BindingOf(uint8_t scanCode);
