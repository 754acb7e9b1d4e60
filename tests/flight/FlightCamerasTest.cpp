#include <gtest/gtest.h>

#include <cmath>

#include "app/GameTypes.h"
#include "flight/CameraController.h"
#include "flight/CameraOrbit.h"
#include "flight/CameraSway.h"
#include "runtime/camera/FollowCamera.h"
#include "runtime/input/CrossPlatformInput.h"
#include "runtime/input/InputState.h"
#include "runtime/input/VirtualInput.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/ui/UiTestSupport.h"

namespace {

using MAINCONTROLLER::CameraOrbit;
using runtime::GameObject;
using runtime::Quaternion;
using runtime::Vector2;
using runtime::Vector3;
using Stratoform::CameraController;
using Stratoform::CameraSway;

constexpr float kFrame = 1.0f / 50.0f;  // one physics step per frame

// A jet, the overview rig with its follow and orbit cameras, and the camera
// knob whose press hands the rig to the orbit camera.
const char* kRig = R"(
  {"name": "Jet", "tag": "Player", "transform": {"position": [0, 100, 0]}},
  {"name": "JetCameraRig", "components": [
    {"type": "Camera::FollowCamera", "fields": {"moveSpeed": 8}},
    {"type": "MAINCONTROLLER::CameraOrbit", "fields": {"distance": 10, "newDistance": 10, "distanceMax": 30}}]},
  {"name": "Canvas", "components": [{"type": "UI::Canvas", "fields": {"referenceResolution": [1280, 720]}}],
   "children": [{"name": "RotateAnalog", "components": [
     {"type": "UI::RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
      "anchoredPosition": [900, 300], "sizeDelta": [64, 64]}}, {"type": "UI::Image"},
     {"type": "MAINCONTROLLER::CameraJoystick", "fields": {"MovementRange": 60}},
     {"type": "Stratoform::CameraController", "fields": {
       "cameraOrbit": "@/JetCameraRig#MAINCONTROLLER::CameraOrbit",
       "autoCam": "@/JetCameraRig#Camera::FollowCamera"}}]}]})";

class FlightCamerasTest : public rt_test::UiTest {
  protected:
    FlightCamerasTest() : UiTest(game::register_types) {}
    void SetUp() override { UiTest::SetUp(); }
    CameraOrbit& orbit() { return *engine->find("JetCameraRig")->get_component<CameraOrbit>(); }
    runtime::FollowCamera& follow() {
        return *engine->find("JetCameraRig")->get_component<runtime::FollowCamera>();
    }
    // A camera mounted on a parent, swaying.
    CameraSway& mounted(GameObject*& parent, bool with_body) {
        start_scene(R"({"name": "Parent", "children": [{"name": "Cam",
            "transform": {"position": [0, 1, 2], "rotation": [5, 0, 0]},
            "components": [{"type": "Stratoform::CameraSway"}]}]})");
        parent = engine->find("Parent");
        if (with_body) parent->add_component<runtime::Rigidbody>()->useGravity = false;
        return *engine->find("Parent/Cam")->get_component<CameraSway>();
    }
};

TEST_F(FlightCamerasTest, HoldingTheKnobHandsTheRigToTheOrbitCameraAndDraggingTurnsIt) {
    start_scene(kRig);
    engine->step(kFrame);
    EXPECT_FALSE(orbit().enabled());
    EXPECT_TRUE(follow().enabled());

    std::vector<std::string> lines;
    auto sink = runtime::Log::add_sink(
        [&](runtime::LogLevel, std::string_view line) { lines.emplace_back(line); });
    const Vector2 knob = centre_of("/Canvas/RotateAnalog");
    input->drag(knob, knob + Vector2(-60, 0), 0.2);
    engine->run_frames(5, kFrame);
    EXPECT_TRUE(orbit().enabled());
    EXPECT_FALSE(follow().enabled());
    // Turned to face back at the jet when it took over, then turned by the knob.
    EXPECT_GT(orbit().velX, -180.0f);
    EXPECT_LT(runtime::CrossPlatformInput::get_axis("HorizontalCam"), 0.0f);
    engine->run_frames(30, kFrame);
    runtime::Log::remove_sink(sink);
    EXPECT_FALSE(orbit().enabled());
    EXPECT_TRUE(follow().enabled());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "RotateAnalogGame Object Click in Progress"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "RotateAnalogGame Object Click BIG NONO"),
              lines.end());
    EXPECT_FLOAT_EQ(runtime::CrossPlatformInput::get_axis("HorizontalCam"), 0.0f);
}

TEST_F(FlightCamerasTest, TheOrbitCameraCirclesItsTargetWithinItsLimits) {
    start_scene(R"({"name": "Jet", "tag": "Player", "transform": {"position": [10, 50, 0]}},
                   {"name": "Orbit", "components": [{"type": "MAINCONTROLLER::CameraOrbit"}]})");
    engine->step(kFrame);
    CameraOrbit& o = *engine->find("Orbit")->get_component<CameraOrbit>();
    ASSERT_TRUE(o.target);  // the jet tagged "Player"
    EXPECT_FLOAT_EQ(o.x, -180.0f);
    EXPECT_FLOAT_EQ(o.velY, 4.0f);
    // Placed by its angles and distance around the target.
    const Quaternion r = Quaternion::euler(o.y, o.x, 0.0f);
    EXPECT_LT(Vector3::distance(engine->find("Orbit")->transform().position(),
                                r * Vector3(0, 0, -o.distance) + Vector3(10, 50, 0)),
              1e-3f);

    struct Pitch {
        float asked, kept;
    };
    for (Pitch p : {Pitch{100.0f, 80.0f}, Pitch{400.0f, 40.0f}, Pitch{-30.0f, -20.0f}}) {
        o.SetValues(o.velX, p.asked);
        engine->step(kFrame);
        EXPECT_FLOAT_EQ(o.velY, p.kept) << "asked " << p.asked;
        EXPECT_GE(o.y, -20.0f);
        EXPECT_LE(o.y, 80.0f);
    }

    // The knob's axis turns the yaw target 2.4 degrees a frame at full throw.
    auto axis = std::make_shared<runtime::VirtualAxis>("HorizontalCam");
    engine->service<runtime::VirtualInput>().register_axis(axis);
    axis->update(1.0f);
    const float before = o.velX;
    engine->step(kFrame);
    EXPECT_NEAR(o.velX, before - 2.4f, 1e-4f);

    // The distance target is clamped before the wheel moves it: one frame
    // beyond the limit, back inside the next.
    o.newDistance = 100.0f;
    engine->service<runtime::InputState>().mouse_wheel(-5.0f);  // 0.5 axis: 4 m out
    engine->step(kFrame);
    EXPECT_FLOAT_EQ(o.newDistance, 19.0f);
    engine->step(kFrame);
    EXPECT_FLOAT_EQ(o.newDistance, 15.0f);
}

TEST_F(FlightCamerasTest, AMountedCameraSwaysWithItsParent) {
    GameObject* parent = nullptr;
    // Without a parent nothing moves.
    start_scene(R"({"name": "Loose", "transform": {"position": [1, 2, 3]},
                    "components": [{"type": "Stratoform::CameraSway"}]})");
    engine->run_frames(20, kFrame);
    EXPECT_EQ(engine->find("Loose")->transform().position(), Vector3(1, 2, 3));
    engine.reset();

    // A parent at rest: a small constant offset from the rest pose.
    CameraSway& still = mounted(parent, false);
    engine->run_frames(5, kFrame);
    const Vector3 settled = still.transform().local_position();
    engine->run_frames(20, kFrame);
    EXPECT_LT(Vector3::distance(still.transform().local_position(), settled), 1e-5f);
    EXPECT_LT(Vector3::distance(settled, Vector3(0, 1, 2)), 0.01f);
    engine.reset();

    // Climbing, the camera rides up; faster, it circles quicker.
    CameraSway& sway = mounted(parent, true);
    parent->get_component<runtime::Rigidbody>()->set_velocity(Vector3(0, 30, 40));
    engine->run_frames(10, kFrame);
    EXPECT_NEAR(sway.parentMagnitude, 50.0f * 0.05f, 1e-3f);
    EXPECT_NEAR(sway.transform().local_position().y, 1.0f + 10.0f * 0.6f * kFrame, 0.01f);
    engine.reset();

    // Turning and going over the top, the camera leads the turn a little and
    // never flips.
    CameraSway& turning = mounted(parent, false);
    float worst = 0.0f;
    for (int i = 1; i <= 200; ++i) {
        parent->transform().set_rotation(Quaternion::euler(-1.5f * static_cast<float>(i), 0, 0));
        engine->step(kFrame);
        worst = std::max(worst, Quaternion::angle(turning.transform().local_rotation(),
                                                  Quaternion::euler(5, 0, 0)));
    }
    EXPECT_GT(worst, 1.0f);
    EXPECT_LT(worst, 2.0f);
}

}  // namespace
