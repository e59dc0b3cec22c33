/*
 * Pins what a default-constructed Options holds, its two time controls and sixteen settings, value
 * by value.
 */
#include "engine/options.h"

#include <gtest/gtest.h>

namespace {

TEST(Options, StartAtTheEngineDefaults) {
    Options options;
    // The value constructor takes the increment first: (0, 2, -) and (6, 2, -).
    EXPECT_EQ(options.timeControls[0].mode, 2);
    EXPECT_EQ(options.timeControls[0].limit, 0);
    EXPECT_EQ(options.timeControls[0].increment, 0);
    EXPECT_EQ(options.timeControls[1].mode, 2);
    // The 6 tells limit and increment apart here; in the first control both are 0, so a swap would
    // not show.
    EXPECT_EQ(options.timeControls[1].limit, 0);
    EXPECT_EQ(options.timeControls[1].increment, 6);
    const int32_t expected[16] = {1, 1, 1, 0, 1, 1, 0, 2, 2, 1, 1, 1, 1, 1, 0, 4000};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(options.settings[i], expected[i]) << "setting " << i;
    }
}

}  // namespace
