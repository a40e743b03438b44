// The warning sound: two tones, then silence.
#include "base/beep.h"

#include <gtest/gtest.h>

#include "rig/rig.h"

// Checks the warning sound by the tones the rig's speaker records: 800 Hz for 150 ms, 600 Hz for
// 100 ms, then 0 Hz for silence.
TEST(Beep, SoundsTwoTonesThenSilence) {
    Rig rig(0, false);
    Beep();
    const auto& tones = rig.Host.Speaker.Tones;
    ASSERT_EQ(tones.size(), 3u);
    EXPECT_EQ(tones[0].Hz, 800);
    EXPECT_EQ(tones[1].Hz, 600);
    EXPECT_EQ(tones[1].Micros - tones[0].Micros, Ms(150));
    EXPECT_EQ(tones[2].Hz, 0);
    EXPECT_EQ(tones[2].Micros - tones[1].Micros, Ms(100));
}
