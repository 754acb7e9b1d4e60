#include <gtest/gtest.h>

#include "battle/HudFlash.h"

namespace {

using MAINCONTROLLER::HudFlash;

// A flash is its full colour while held, then fades to nothing, however long
// the battle manager keeps its object shown.
TEST(HudFlashTest, FullWhileHeldThenFadingToNothing) {
    HudFlash flash;
    flash.holdSeconds = 0.1f;
    flash.fadeSeconds = 0.4f;
    const struct {
        float seconds, strength;
    } cases[] = {{0.0f, 1.0f}, {0.1f, 1.0f}, {0.3f, 0.5f}, {0.5f, 0.0f}, {3.0f, 0.0f}};
    for (const auto& c : cases) EXPECT_NEAR(flash.strength(c.seconds), c.strength, 1e-5f);
    flash.fadeSeconds = 0.0f;
    EXPECT_EQ(flash.strength(0.05f), 1.0f);
    EXPECT_EQ(flash.strength(0.2f), 0.0f) << "no fade: off once the hold ends";
}

}  // namespace
