/*
 * Moves a sound source away from a listener and checks how loud it becomes. Each test starts the
 * engine, creates a listener and a source, then reads the gain straight after changing a position
 * or a setting, with no frame stepped in between. The gain rests on three things the tests vary:
 * the distance, the spatial blend and whether a listener is enabled.
 */
#include <gtest/gtest.h>

#include "runtime/audio/AudioListener.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/AudioSystem.h"
#include "runtime/ui/UiTestSupport.h"

namespace rt_test {
namespace {

class AudioDistanceTest : public UiTest {};

TEST_F(AudioDistanceTest, ASpatialSourceFadesWithItsDistanceFromTheListener) {
    start();
    auto& ear = engine->create_object("Ear");
    ear.add_component<AudioListener>();
    auto& boom = engine->create_object("Boom");
    auto* source = boom.add_component<AudioSource>();
    source->volume = 0.8f;
    source->spatialBlend = 1.0f;
    source->minDistance = 50.0f;
    source->maxDistance = 1000.0f;
    struct Case {
        float distance, gain;
    };
    // Full volume inside the near distance, then near / distance, and no
    // further fading beyond the far one.
    for (Case c : {Case{0, 1.0f}, Case{50, 1.0f}, Case{100, 0.5f}, Case{500, 0.1f},
                   Case{1000, 0.05f}, Case{4000, 0.05f}}) {
        // The listener stays where it was created, so z alone sets the distance: at 500 the gain
        // is 50 / 500 = 0.1.
        boom.transform().set_position({0, 0, c.distance});
        EXPECT_FLOAT_EQ(source->distance_gain(), c.gain) << c.distance;
        EXPECT_FLOAT_EQ(source->effective_volume(), 0.8f * c.gain) << c.distance;
    }
    // Half spatial: half of the fading.
    source->spatialBlend = 0.5f;
    // Full fading at 100 gives 0.5, and half the blend goes halfway from 1 to it: 0.75.
    boom.transform().set_position({0, 0, 100});
    EXPECT_FLOAT_EQ(source->distance_gain(), 0.75f);
}

TEST_F(AudioDistanceTest, AFlatSourceOrOneWithNoListenerOnSoundsTheSameEverywhere) {
    start();
    auto& ear = engine->create_object("Ear");
    auto* listener = ear.add_component<AudioListener>();
    auto& radio = engine->create_object("Radio");
    radio.transform().set_position({0, 0, 3000});
    auto* flat = radio.add_component<AudioSource>();
    EXPECT_FLOAT_EQ(flat->distance_gain(), 1.0f);
    flat->spatialBlend = 1.0f;
    flat->minDistance = 10.0f;
    EXPECT_LT(flat->distance_gain(), 1.0f);
    // With no enabled listener there is nothing to measure from, so the gain returns to 1.
    listener->set_enabled(false);
    EXPECT_FLOAT_EQ(flat->distance_gain(), 1.0f);
}

}  // namespace
}  // namespace rt_test
