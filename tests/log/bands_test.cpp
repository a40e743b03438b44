// The bands the log takes, by name and by frequency.
#include "log/bands.h"

#include <gtest/gtest.h>

// Bands are looked up by name, with case and outer blanks ignored, or by a frequency in hertz.
// Both lookups return a pointer that is null when no band fits, so it is checked before use.
TEST(Bands, AreFoundByNameInEitherCaseAndByAFrequencyInsideThem) {
    ASSERT_NE(BandNamed("20M"), nullptr);
    EXPECT_EQ(BandNamed(" 20m ")->Name, "20m");
    EXPECT_EQ(BandNamed("11m"), nullptr);
    EXPECT_EQ(BandNamed(""), nullptr);
    struct Case {
        Hertz hertz;
        const char* band;
    };
    for (Case c : {Case{1'800'000, "160m"},
                   {14'085'000, "20m"},
                   {14'350'000, "20m"},
                   {144'800'000, "2m"},
                   {5'357'000, "60m"}}) {
        ASSERT_NE(BandOf(c.hertz), nullptr) << c.hertz;
        EXPECT_EQ(BandOf(c.hertz)->Name, c.band);
    }
    // The upper edge belongs to the band: 14'350'000 is still 20m, one hertz more is not.
    EXPECT_EQ(BandOf(14'350'001), nullptr);
    EXPECT_EQ(BandOf(27'185'000), nullptr);
    EXPECT_EQ(Bands().front().Name, "160m");
    EXPECT_EQ(Bands().back().Name, "2m");
}
