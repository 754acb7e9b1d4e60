#include <gtest/gtest.h>

#include <set>

#include "app/GameTypes.h"
#include "input/FirstPersonVRController.h"
#include "runtime/Random.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/input/InputState.h"
#include "runtime/input/KeyCode.h"
#include "runtime/physics/Rigidbody.h"

namespace {

using MAINCONTROLLER::FirstPersonVRController;
using runtime::Vector3;

constexpr float kStep = 0.02f;  // one physics step per frame

// A floor, a crate on it and the walker standing (or dropped) at `start`,
// facing +z.
std::string walk_scene(const Vector3& start) {
    return R"({"objects": [
      {"name": "Floor", "transform": {"position": [0, -0.5, 0]},
       "components": [{"type": "Physics::BoxCollider", "fields": {"size": [200, 1, 200]}}]},
      {"name": "Crate", "transform": {"position": [0, 0.5, 30]}, "components": [
        {"type": "Physics::BoxCollider", "fields": {"size": [1, 1, 1]}},
        {"type": "Physics::Rigidbody", "fields": {"mass": 2}}]},
      {"name": "Walker", "transform": {"position": [)" +
           std::to_string(start.x) + ", " + std::to_string(start.y) + ", " +
           std::to_string(start.z) + R"(]}, "components": [
        {"type": "Physics::CharacterController", "fields": {"radius": 0.35, "height": 1.8}},
        {"type": "Audio::AudioSource"},
        {"type": "MAINCONTROLLER::FirstPersonVRController", "fields": {
          "m_WalkSpeed": 4, "m_JumpSpeed": 5.5, "m_StepInterval": 4.5,
          "m_MouseLook": {"MinimumX": -80, "MaximumX": 80},
          "m_FootstepSounds": ["res:Walk/Step0", "res:Walk/Step1", "res:Walk/Step2", "res:Walk/Step3"],
          "m_JumpSound": "res:Walk/Jump", "m_LandSound": "res:Walk/Land"}}],
       "children": [{"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 0.7, 0]},
         "components": [{"type": "Camera::Camera"}, {"type": "Audio::AudioListener"}]}]}]})";
}

class WalkModeTest : public rt_test::RuntimeTest {
  protected:
    WalkModeTest() { game::register_types(registry); }
    void SetUp() override {
        RuntimeTest::SetUp();
        runtime::Random::init_state(7);
        for (const char* clip : {"Step0", "Step1", "Step2", "Step3", "Jump", "Land"})
            assets.write(std::string("resources/Walk/") + clip + ".json",
                         R"({"kind": "audio", "synth": {"type": "noise", "length": 0.05}})");
    }
    FirstPersonVRController& walk(const Vector3& start = {0, 0.95f, 0}) {
        assets.write("scenes/Walk.json", walk_scene(start));
        assets.scenes({"Walk"});
        start_game();
        engine->load_scene_now("Walk");
        input = &engine->service<runtime::InputState>();
        return *engine->find("Walker")->get_component<FirstPersonVRController>();
    }
    runtime::GameObject& walker() { return *engine->find("Walker"); }
    runtime::AudioSource& source() { return *walker().get_component<runtime::AudioSource>(); }
    // Runs n frames, noting every clip the walker starts.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine->step(kStep);
            for (const auto& v : source().voices()) {
                if (!heard_ids.insert(v.id).second) continue;
                heard.push_back(v.clip->path());
            }
        }
    }
    std::vector<std::string> steps() const {
        std::vector<std::string> out;
        for (const auto& c : heard)
            if (c.find("Step") != std::string::npos) out.push_back(c);
        return out;
    }
    runtime::InputState* input = nullptr;
    std::set<std::uint64_t> heard_ids;
    std::vector<std::string> heard;
};

TEST_F(WalkModeTest, WalkingStepsAlongTheViewAndNeverRepeatsAFootstepClip) {
    FirstPersonVRController& w = walk();
    frames(10);  // settled on the floor
    const float y = walker().transform().position().y;
    heard.clear();
    input->key_down(runtime::KeyCode::W);
    frames(150);  // 3 s
    const Vector3 at = walker().transform().position();
    // Ahead (+z) at about the walking speed, feet on the floor.
    EXPECT_NEAR(at.z, 12.0f, 1.5f);
    EXPECT_NEAR(at.x, 0.0f, 0.01f);
    EXPECT_NEAR(at.y, y, 0.05f);

    const std::vector<std::string> played = steps();
    // (|v| + speed) x 3 s / interval: about five steps.
    EXPECT_GE(played.size(), 4u);
    EXPECT_LE(played.size(), 7u);
    EXPECT_EQ(w.footsteps_played(), static_cast<int>(played.size()));
    for (std::size_t i = 1; i < played.size(); ++i)
        EXPECT_NE(played[i], played[i - 1]) << "step " << i;

    // A longer walk hears every clip, still never one twice in a row.
    frames(1500);
    const std::vector<std::string> more = steps();
    EXPECT_EQ(std::set<std::string>(more.begin(), more.end()).size(), 4u);
    for (std::size_t i = 1; i < more.size(); ++i) EXPECT_NE(more[i], more[i - 1]) << "step " << i;

    // Standing still: no more steps.
    input->key_up(runtime::KeyCode::W);
    frames(20);
    const std::size_t stopped = steps().size();
    frames(100);
    EXPECT_EQ(steps().size(), stopped);
}

TEST_F(WalkModeTest, AJumpPressedInTheAirWaitsForTheGroundAndLandingIsHeard) {
    FirstPersonVRController& w = walk({0, 3.0f, 0});
    frames(3);
    ASSERT_FALSE(w.m_CharacterController->is_grounded());
    input->key_down(runtime::KeyCode::Space);
    frames(1);
    input->key_up(runtime::KeyCode::Space);
    frames(1);
    EXPECT_TRUE(w.m_Jump);  // pending while falling
    EXPECT_FALSE(w.m_Jumping);

    // Falling until the first grounded step, which lands and jumps at once.
    float lowest = walker().transform().position().y;
    int guard = 0;
    while (w.m_Jump && guard++ < 200) {
        frames(1);
        lowest = std::min(lowest, walker().transform().position().y);
    }
    ASSERT_FALSE(w.m_Jump);
    EXPECT_TRUE(w.m_Jumping);
    EXPECT_NEAR(lowest, 0.9f, 0.15f);
    EXPECT_NE(std::find(heard.begin(), heard.end(), "Walk/Land"), heard.end());
    EXPECT_EQ(heard.back(), "Walk/Jump");
    frames(10);
    EXPECT_GT(walker().transform().position().y, lowest + 0.3f);  // up it goes

    // Back down: landed, the next step put half a unit of stride away.
    guard = 0;
    while (w.m_Jumping && guard++ < 200) frames(1);
    EXPECT_FALSE(w.m_Jumping);
    EXPECT_EQ(heard.back(), "Walk/Land");
    EXPECT_NEAR(w.m_NextStep, w.m_StepCycle + 0.5f, 1e-4f);
}

TEST_F(WalkModeTest, TheHeadBobsWithTheStepsAndTheWalkerShovesALooseCrate) {
    walk({0, 0.95f, 26.5f});
    frames(10);
    const runtime::Transform& eye = engine->find("Walker/Camera")->transform();
    const Vector3 rest = eye.local_position();
    EXPECT_FLOAT_EQ(rest.y, 0.7f);
    input->key_down(runtime::KeyCode::W);
    float low = rest.y, high = rest.y;
    for (int i = 0; i < 100; ++i) {
        frames(1);
        low = std::min(low, eye.local_position().y);
        high = std::max(high, eye.local_position().y);
    }
    EXPECT_LT(low, rest.y - 0.04f);
    EXPECT_LE(high, rest.y + 1e-4f);
    // Walked into the crate ahead and pushed it on.
    EXPECT_GT(engine->find("Crate")->transform().position().z, 30.2f);

    input->key_up(runtime::KeyCode::W);
    frames(60);
    EXPECT_LT(Vector3::distance(eye.local_position(), rest), 1e-3f);
}

TEST_F(WalkModeTest, DraggingTheOpenScreenLooksAroundWithinTheVerticalLimits) {
    walk();
    frames(5);
    const runtime::Transform& body = walker().transform();
    const runtime::Transform& eye = engine->find("Walker/Camera")->transform();
    input->drag({600, 300}, {700, 300}, 0.2);  // 100 px right: 20 degrees
    frames(20);
    EXPECT_NEAR(body.euler_angles().y, 20.0f, 0.5f);
    input->drag({600, 100}, {600, 700}, 0.2);  // far up: clamped at 80 degrees
    frames(20);
    EXPECT_NEAR(eye.local_euler_angles().x, 360.0f - 80.0f, 0.5f);
}

}  // namespace

namespace {

// The game's own walk scene: the walker stands in the hangar, walks up to
// the jet with footsteps and stops at it.
TEST(WalkSceneTest, TheWalkerCrossesTheHangarToTheJet) {
    runtime::Registry registry;
    game::register_types(registry);
    runtime::EngineOptions o;
    o.asset_dir = SKYDUEL_ASSET_DIR;
    o.registry = &registry;
    runtime::Engine engine(o);
    int errors = 0;
    auto sink = runtime::Log::add_sink([&](runtime::LogLevel level, std::string_view) {
        errors += level >= runtime::LogLevel::Warning;
    });
    engine.load_scene_now("WALK_SCENE");
    auto& input = engine.service<runtime::InputState>();
    engine.run_frames(20, 0.02f);
    runtime::GameObject* walker = engine.find("Walker");
    ASSERT_TRUE(walker);
    auto& w = *walker->get_component<FirstPersonVRController>();
    const Vector3 start = walker->transform().position();
    input.key_down(runtime::KeyCode::W);
    engine.run_frames(400, 0.02f);  // 8 s: more than the way to the jet
    runtime::Log::remove_sink(sink);
    const Vector3 end = walker->transform().position();
    EXPECT_EQ(errors, 0);
    EXPECT_GT(w.footsteps_played(), 5);
    EXPECT_LT(end.z, start.z - 8.0f);   // walked in towards the jet
    EXPECT_GT(end.z, -4.0f + 5.5f);     // and stopped at its nose
    EXPECT_NEAR(end.y, start.y, 0.1f);  // on the floor all the way
}

}  // namespace
