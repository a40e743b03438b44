// The key table: one binding per key, legends that fit the help screen, modes that hold, and
// the same keys as the end-to-end suite presses.
#include "core/key_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/screen_layout.h"
#include "core/dispatch.h"
#include "core/screen_frame.h"
#include "e2e/bound_keys.h"
#include "rig/rig.h"
#include "screen/console.h"
#include "screen/window_kit.h"
#include "tnc/tnc_state.h"

namespace {

// The keys of a binding, one by one.
std::vector<uint8_t> KeysOf(const KeyBinding& binding) {
    if (binding.lastKey == Scan::Code{}) return {binding.key};
    std::vector<uint8_t> keys;
    for (int k = binding.key; k <= binding.lastKey; ++k) keys.push_back(static_cast<uint8_t>(k));
    return keys;
}

// The mode menu's digits of the modes a binding acts in; "" for every mode.
std::string ModeDigits(const KeyBinding& binding) {
    if (!binding.appliesIn) return "";
    std::string digits;
    for (size_t i = 0; i < AllModes().size(); ++i)
        if (binding.appliesIn(AllModes()[i].mode)) digits += static_cast<char>('1' + i);
    return digits;
}

}  // namespace

TEST(KeyTable, EveryKeyHasOneBindingWithOneAction) {
    std::set<int> seen;
    for (const KeyBinding& binding : KeyTable()) {
        SCOPED_TRACE(testing::Message() << std::hex << int(binding.key));
        EXPECT_NE(binding.action == nullptr, binding.numbered == nullptr);
        EXPECT_EQ(binding.lastKey == Scan::Code{}, binding.numbered == nullptr);
        for (uint8_t key : KeysOf(binding)) {
            EXPECT_TRUE(seen.insert(key).second) << "bound twice";
            EXPECT_EQ(BindingOf(key), &binding);
        }
        // A key that acts in every mode leaves the question unasked.
        EXPECT_NE(ModeDigits(binding), std::string("12345678"));
    }
}

// The help screen writes every legend at its place inside the frame, with room for an option's
// "OFF"; two legends that met would overwrite each other.
TEST(KeyTable, LegendsFitInsideTheHelpScreenAndNeverMeet) {
    std::set<std::pair<int, int>> cells;
    for (const KeyBinding& binding : KeyTable()) {
        if (binding.legend.empty()) continue;
        SCOPED_TRACE(std::string(binding.legend));
        int width = static_cast<int>(binding.legend.size()) + (binding.option ? 3 : 0);
        EXPECT_GE(binding.place.column, 2);
        EXPECT_LE(binding.place.column + width - 1, 79);
        EXPECT_GE(binding.place.row, 2);
        EXPECT_LE(binding.place.row, 23);
        for (int x = binding.place.column; x < binding.place.column + width; ++x)
            EXPECT_TRUE(cells.insert({x, binding.place.row}).second) << "meets another at " << x;
    }
}

// The end-to-end suite presses the keys by their tmux names: the same keys, in the same order,
// acting in the same modes and switching the same options as the table says.
TEST(KeyTable, TheEndToEndKeysAreTheTablesKeys) {
    struct Key {
        int scan;
        std::string modes;
        bool toggles;
        bool operator==(const Key&) const = default;
    };
    std::vector<Key> table, named;
    for (const KeyBinding& binding : KeyTable())
        for (uint8_t key : KeysOf(binding))
            table.push_back({key, ModeDigits(binding), binding.option != nullptr});
    std::set<std::string_view> names;
    for (const BoundKey& key : BoundKeys) {
        named.push_back({key.scan, std::string(key.modeDigits), key.toggles});
        EXPECT_FALSE(key.tmuxName.empty()) << std::hex << int(key.scan);
        EXPECT_TRUE(names.insert(key.tmuxName).second) << key.tmuxName << " named twice";
    }
    ASSERT_EQ(named.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(BoundKeys[i].tmuxName);
        EXPECT_EQ(named[i].scan, table[i].scan);
        EXPECT_EQ(named[i].modes, table[i].modes);
        EXPECT_EQ(named[i].toggles, table[i].toggles);
    }
}

// A bound key pressed in a mode it does not act in does nothing at all: no byte to the TNC, not
// even its scan code, and nothing on the screen below the clock.
TEST(KeyTable, AKeyOutsideItsModesDoesNothing) {
    Rig rig{1};
    ClearScreen();
    DrawScreenFrame();
    rig.StartLoop();
    rig.RunFor(50);
    for (const KeyBinding& binding : KeyTable()) {
        if (!binding.appliesIn) continue;
        for (const ModeTraits& mode : AllModes()) {
            if (binding.appliesIn(mode.mode)) continue;
            SCOPED_TRACE(testing::Message()
                         << std::hex << int(binding.key) << " in " << DisplayName(mode.mode));
            Tnc.ModeName = mode.mode;
            rig.Peer().ClearReceived();
            std::vector<std::string> before;
            for (int y = 2; y <= 25; ++y) before.push_back(rig.Row(y));
            rig.Extended(binding.key);
            rig.RunFor(1500);
            EXPECT_EQ(Visible(rig.Sent()), "");
            for (int y = 2; y <= 25; ++y) EXPECT_EQ(rig.Row(y), before[y - 2]) << "row " << y;
        }
    }
}
