/*
 * Drags an on-screen knob with simulated touches and checks both where it ends up and what the
 * virtual camera axes read. Each test first calls begin() with its own component fields, which
 * builds the scene and finds the knob. drag_knob() then stops while the finger is still down, so
 * the held state can be examined before later frames release it.
 */
#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "input/CameraJoystick.h"
#include "runtime/input/CrossPlatformInput.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/UiTestSupport.h"

namespace {

using MAINCONTROLLER::CameraJoystick;
using runtime::CrossPlatformInput;
using runtime::Vector2;

constexpr float kFrame = 1.0f / 60.0f;

// The camera knob resting with its centre at (250, 250).
std::string knob(const std::string& fields) {
    // The fields text is pasted between the braces as it is, so it must be a list of JSON members
    // without braces of its own.
    return R"({"name": "Canvas", "components": [{"type": "UI::Canvas", "fields": {
                  "referenceResolution": [1280, 720]}}], "children": [
              {"name": "Knob", "components": [
               {"type": "UI::RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
                "anchoredPosition": [250, 250], "sizeDelta": [100, 100]}}, {"type": "UI::Image"},
               {"type": "MAINCONTROLLER::CameraJoystick", "fields": {)" +
           fields + "}}]}]}";
}

class CameraJoystickTest : public rt_test::UiTest {
  protected:
    CameraJoystickTest() : UiTest(game::register_types) {}
    void SetUp() override { UiTest::SetUp(); }
    void drag_knob(const Vector2& to) {
        // The drag takes 0.1 s, or six frames, so the seventh finds the finger at its target.
        input->drag({250, 250}, to, 0.1);
        engine->run_frames(7, kFrame);  // there, and still held
    }
    Vector2 at() { return knob_->get_component<runtime::RectTransform>()->screen_position(); }
    void begin(const std::string& fields) {
        start_scene(knob(fields));
        knob_ = engine->find("/Canvas/Knob");
        engine->step(kFrame);
    }
    // Null until begin() has run, so at() must not be called before it.
    runtime::GameObject* knob_ = nullptr;
};

TEST_F(CameraJoystickTest, DragsMoveTheKnobInItsRangeAndSetTheCameraAxes) {
    begin("");
    drag_knob({500, 250});  // 250 to the right
    // The pull of 250 is cut to a range of 100: the knob stops at 250 + 100 and the axis reads 100
    // / 100 = 1.
    EXPECT_EQ(at(), Vector2(350, 250));
    EXPECT_FLOAT_EQ(CrossPlatformInput::get_axis("HorizontalCam"), 1.0f);
    EXPECT_FLOAT_EQ(CrossPlatformInput::get_axis("VerticalCam"), 0.0f);

    // Counts the release message, which must come exactly once although three frames run.
    int released = 0;
    auto sink = runtime::Log::add_sink([&](runtime::LogLevel, std::string_view line) {
        released += line == "Is getting released";
    });
    engine->run_frames(3, kFrame);
    runtime::Log::remove_sink(sink);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(at(), Vector2(250, 250));
    EXPECT_FLOAT_EQ(CrossPlatformInput::get_axis("HorizontalCam"), 0.0f);

    drag_knob({250, 290.9f});  // 40.9 up: whole pixels, and up reads negative
    EXPECT_EQ(at(), Vector2(250, 290));
    EXPECT_FLOAT_EQ(CrossPlatformInput::get_axis("VerticalCam"), -0.4f);

    // Hidden while held: back to rest, and the axes go.
    knob_->set_active(false);
    // No frame runs after the hiding, so the reset has to happen in the deactivation itself.
    EXPECT_EQ(at(), Vector2(250, 250));
    EXPECT_FALSE(CrossPlatformInput::axis_exists("HorizontalCam"));
    EXPECT_FALSE(CrossPlatformInput::axis_exists("VerticalCam"));
}

TEST_F(CameraJoystickTest, AHorizontalOnlyKnobRegistersNoVerticalAxisAndKeepsItsHeight) {
    begin(R"("axesToUse": 1, "horizontalAxisName": "Yaw", "MovementRange": 50)");
    EXPECT_TRUE(CrossPlatformInput::axis_exists("Yaw"));
    EXPECT_FALSE(CrossPlatformInput::axis_exists("VerticalCam"));
    // 25 to the left and 150 up: the height is ignored, and -25 over the range of 50 gives -0.5.
    drag_knob({225, 400});
    EXPECT_EQ(at(), Vector2(225, 250));
    EXPECT_FLOAT_EQ(CrossPlatformInput::get_axis("Yaw"), -0.5f);
}

}  // namespace
