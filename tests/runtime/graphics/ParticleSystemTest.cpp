/*
 * Runs particle systems from JSON settings for a counted number of frames and compares how many
 * particles live, where they are and how they look with figures worked out by hand. The fixture
 * wraps a settings object in a one-object scene and hands back the component. The counts rely on a
 * step of 1/60 second per frame and on lifetimes with equal lower and upper bounds, which take
 * chance out of the moment a particle dies.
 */
#include "GraphicsTestSupport.h"
#include "runtime/graphics/ParticleSystem.h"

namespace rt_test {
namespace {

class ParticleSystemTest : public GraphicsTest {
  protected:
    // The settings text becomes the value of "settings". The text in more lands behind it inside
    // "fields", so it has to begin with a comma. Another call loads another scene; the tests
    // finish with the first reference before they make that call.
    ParticleSystem& system(const std::string& settings, const std::string& more = "") {
        Engine& e =
            load(R"({"objects": [{"name": "Fx", "components": [{"type": "Graphics::ParticleSystem",
            "fields": {"settings": )" +
                 settings + more + "}}]}]}");
        return *e.find("Fx")->get_component<ParticleSystem>();
    }
};

TEST_F(ParticleSystemTest, APresetFillsTheSettingsAndOtherKeysChangeOnlyThemselves) {
    // The preset supplies the burst count, while the explicit startSize replaces the preset's
    // value for that one key.
    ParticleSystem& p = system(R"({"preset": "explosion", "startSize": [9, 9]})");
    auto reference = *ParticleSettings::from_preset("explosion");
    EXPECT_EQ(p.settings.preset, "explosion");
    EXPECT_EQ(p.settings.startSize, (Vector2{9, 9}));
    EXPECT_EQ(p.settings.burstCount, reference.burstCount);
    EXPECT_EQ(p.settings.looping, false);
    for (const char* name : {"explosion", "smoke", "fire", "muzzleFlash", "flare", "vapourTrail"})
        EXPECT_TRUE(ParticleSettings::from_preset(name)) << name;
}

TEST_F(ParticleSystemTest, BadSettingsFailWhenTheSceneLoads) {
    // Three unknown names, for preset, shape and blend, and a lifetime range that starts at zero:
    // each must be refused at load time.
    for (const char* bad : {R"({"preset": "sparkles"})", R"({"shape": "torus"})",
                            R"({"blend": "screen"})", R"({"startLifetime": [0, 1]})"}) {
        assets.write("scenes/Bad.json", std::string(R"({"objects": [{"name": "Fx", "components": [
            {"type": "Graphics::ParticleSystem", "fields": {"settings": )") +
                                            bad + "}}]}]}");
        start({"Empty", "Bad"});
        EXPECT_THROW(engine->load_scene_now("Bad"), DataError) << bad;
    }
}

TEST_F(ParticleSystemTest, ABurstFiresOnceAndTheSystemLivesUntilItsParticlesDie) {
    // With a rate of 0 the burst is the sole source, so the count is 25 or nothing. After 41
    // frames the 0.5 s cycle has ended but the 1 s lives have not: not playing, yet alive. After
    // 71 frames, about 1.18 s, the particles are gone too.
    ParticleSystem& p =
        system(R"({"looping": false, "duration": 0.5, "burstCount": 25, "emissionRate": 0,
                                   "startLifetime": [1, 1]})");
    frames(1);
    EXPECT_EQ(p.particle_count(), 25u);
    frames(40);  // 0.68 s: the cycle is over
    EXPECT_FALSE(p.is_playing());
    EXPECT_TRUE(p.is_alive());
    EXPECT_EQ(p.particle_count(), 25u);
    frames(30);
    EXPECT_EQ(p.particle_count(), 0u);
    EXPECT_FALSE(p.is_alive());
}

TEST_F(ParticleSystemTest, RateOverTimeAndOverDistance) {
    ParticleSystem& p =
        system(R"({"emissionRate": 30, "startLifetime": [10, 10], "maxParticles": 1000})");
    // 60 frames make one second, so a rate of 30 gives 30 particles. The tolerance of 1 allows for
    // a fraction of a particle still pending.
    frames(60);
    EXPECT_NEAR(static_cast<double>(p.particle_count()), 30.0, 1.0);

    ParticleSystem& trail =
        system(R"({"emissionRate": 0, "emissionRateOverDistance": 2, "startLifetime": [10, 10],
                                       "startSpeed": [0, 0]})");
    frames(10);
    EXPECT_EQ(trail.particle_count(), 0u);  // standing still
    // 50 steps of one unit at 2 particles per unit make 100. The 10 s lifetime outlasts the walk,
    // so none is lost from the count.
    for (int i = 0; i < 50; ++i) {
        trail.transform().translate({0, 0, 1}, Space::World);
        frames(1);
    }
    EXPECT_NEAR(static_cast<double>(trail.particle_count()), 100.0, 1.0);
    // Spread along the path, not heaped where the object was each frame.
    float lo = 1e9f, hi = -1e9f;
    for (const auto& q : trail.particles()) {
        lo = std::min(lo, q.position.z);
        hi = std::max(hi, q.position.z);
    }
    EXPECT_GT(hi - lo, 45.0f);
}

TEST_F(ParticleSystemTest, TheCapHoldsAndSpaceDecidesWhoMovesWithTheObject) {
    ParticleSystem& world =
        system(R"({"emissionRate": 1000, "maxParticles": 40, "startSpeed": [0, 0],
                                       "startLifetime": [5, 5], "shape": "point"})");
    // In half a second the rate asks for about 500 particles, but 40 fill the cap. They live 5 s,
    // so no room for new ones opens up after the jump, and the front particle is one born near the
    // origin.
    frames(30);
    EXPECT_EQ(world.particle_count(), 40u);
    world.transform().set_position({100, 0, 0});
    frames(1);
    EXPECT_LT(world.particles().front().position.x, 1.0f);  // left behind in the world

    ParticleSystem& local =
        system(R"({"emissionRate": 1000, "maxParticles": 40, "startSpeed": [0, 0],
                                       "startLifetime": [5, 5], "shape": "point", "worldSpace": false})");
    // Five frames ask for about 83 particles, enough to reach the cap before the move. Positions
    // are now relative to the object, so they must go through its transform before being compared
    // with a world position.
    frames(5);
    local.transform().set_position({100, 0, 0});
    frames(1);
    EXPECT_TRUE(approximately(local.transform().transform_point(local.particles().front().position),
                              {100, 0, 0}));
}

TEST_F(ParticleSystemTest, HidingClearsAndShowingStartsAfresh) {
    ParticleSystem& p = system(R"({"emissionRate": 20, "startLifetime": [5, 5]})");
    frames(30);
    ASSERT_GT(p.particle_count(), 0u);
    p.game_object().set_active(false);
    EXPECT_EQ(p.particle_count(), 0u);
    EXPECT_FALSE(p.is_playing());
    p.game_object().set_active(true);
    EXPECT_TRUE(p.is_playing());
    // Showing the object has started it again, but no frame has run since. Stopping it here keeps
    // the count at 0 through the next ten frames, until "Play" is called by name.
    p.stop();
    frames(10);
    EXPECT_EQ(p.particle_count(), 0u);
    EXPECT_TRUE(p.call("Play"));
    frames(10);
    EXPECT_GT(p.particle_count(), 0u);
}

TEST_F(ParticleSystemTest, APrewarmedSystemStartsFullAndCurvesShapeTheLife) {
    // At 10 particles a second, each living 4 s, a steady system holds 40. Prewarming must reach
    // that number without the test running a frame first.
    ParticleSystem& p = system(R"({"emissionRate": 10, "startLifetime": [4, 4], "prewarm": true,
        "startColor": "#FFFFFF", "colorOverLifetime": ["#FF000000", "#FF0000FF", "#0000FF00"],
        "startSize": [2, 2], "sizeOverLifetime": [1, 3]})");
    EXPECT_NEAR(static_cast<double>(p.particle_count()), 40.0, 2.0);
    // A particle made by hand shows the curves without any emission. Age 2 of 4 is halfway: the
    // middle colour key, opaque red, and a size of 2 times 2, the midpoint of 1 and 3, which is 4.
    // At age 4 the last key gives blue and a size of 2 times 3.
    ParticleSystem::Particle q;
    q.lifetime = 4.0f;
    q.size = 2.0f;
    q.age = 2.0f;
    EXPECT_TRUE(
        approximately(Vector3{p.color_of(q).r, p.color_of(q).g, p.color_of(q).a}, {1, 0, 1}));
    EXPECT_FLOAT_EQ(p.size_of(q), 4.0f);
    q.age = 4.0f;
    EXPECT_FLOAT_EQ(p.color_of(q).b, 1.0f);
    EXPECT_FLOAT_EQ(p.size_of(q), 6.0f);
}

}  // namespace
}  // namespace rt_test
