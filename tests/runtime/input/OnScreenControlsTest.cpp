/*
 * Drives an on-screen joystick, a tilt control and a touch button with simulated touches and
 * accelerations, and checks the virtual axes and buttons they publish through CrossPlatformInput.
 * Gestures only advance as frames run, so each check depends on how many frames were stepped since
 * the gesture began. Hiding a control takes its axes away, and showing it again sets it up afresh.
 */
#include <cmath>

#include "runtime/input/CrossPlatformInput.h"
#include "runtime/input/Joystick.h"
#include "runtime/input/MobileControlRig.h"
#include "runtime/input/TiltInput.h"
#include "runtime/input/VirtualInput.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/services/TempFolder.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/UiTestSupport.h"

namespace rt_test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A knob resting with its centre at (250, 250) on a canvas of screen pixels.
std::string stick(const std::string& fields) {
    // The given text is pasted inside the braces of the joystick's "fields", so it has to be a
    // list of JSON members without outer braces.
    return R"({"name": "Canvas", "components": [{"type": "UI::Canvas", "fields": {
                  "referenceResolution": [1280, 720]}}], "children": [
              {"name": "Joystick", "children": [{"name": "joystick", "components": [
               {"type": "UI::RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
                "anchoredPosition": [250, 250], "sizeDelta": [100, 100]}}, {"type": "UI::Image"},
               {"type": "Input::Joystick", "fields": {)" +
           fields + "}}]}]}]}";
}

class OnScreenControlsTest : public UiTest {
  protected:
    void drag_knob(const Vector2& to) {
        input->drag({250, 250}, to, 0.1);
        // The first frame puts the finger down at the start. Six more cover the 0.1 s of travel,
        // so the knob arrives in frame 7, one frame before the lift.
        engine->run_frames(7, kFrame);  // there, and still held
    }
    Joystick& joystick() {
        return *engine->find("/Canvas/Joystick/joystick")->get_component<Joystick>();
    }
    Vector2 knob() {
        // Looks the knob up by path on each call, so its parent has to be shown at that moment.
        return engine->find("/Canvas/Joystick/joystick")
            ->get_component<RectTransform>()
            ->screen_position();
    }
};

TEST_F(OnScreenControlsTest, JoystickClampsEachAxisToItsRangeAndPublishesTheAxes) {
    start_scene(stick(R"("axesToUse": 0)"));
    engine->step(kFrame);
    ASSERT_EQ(joystick().start_position(), Vector2(250, 250));
    // Makes sure that a touch at the resting point hits the knob; otherwise the drags below would
    // move nothing.
    ASSERT_EQ(engine->service<EventSystem>().raycast({250, 250}),
              engine->find("/Canvas/Joystick/joystick"));
    drag_knob({500, 290.9f});  // 250 right, 40.9 up
    // The 250 to the right is cut to the range of 100. The 40.9 upwards loses its fraction, so the
    // knob stands at 290 and the axis reads 40 / 100 = 0.4.
    EXPECT_EQ(knob(), Vector2(350, 290));
    EXPECT_FLOAT_EQ(CrossPlatformInput::get_axis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(CrossPlatformInput::get_axis("Vertical"), 0.4f);
    engine->run_frames(3, kFrame);  // released: back to rest
    EXPECT_EQ(knob(), Vector2(250, 250));
    EXPECT_FLOAT_EQ(joystick().horizontal_value(), 0.0f);
    EXPECT_FLOAT_EQ(CrossPlatformInput::get_axis("Vertical"), 0.0f);

    drag_knob({170, 100});
    // Each axis is limited on its own: 80 left stays as it is and 150 down becomes 100. The offset
    // (-80, -100) is longer than 100, so the range is a square and not a circle.
    EXPECT_EQ(knob(), Vector2(170, 150));
    EXPECT_FLOAT_EQ(CrossPlatformInput::get_axis("Horizontal"), -0.8f);
    EXPECT_FLOAT_EQ(CrossPlatformInput::get_axis("Vertical"), -1.0f);
    engine->run_frames(3, kFrame);

    // Hidden, the stick rests and its axes go.
    engine->find("/Canvas/Joystick")->set_active(false);
    // The axes are gone without another frame having run.
    EXPECT_FALSE(CrossPlatformInput::axis_exists("Horizontal"));
    EXPECT_FALSE(CrossPlatformInput::axis_exists("Vertical"));
}

TEST_F(OnScreenControlsTest, TheStoredInvertOptionNegatesTheVerticalAxis) {
    TempFolder folder;
    // Declared after the folder, so the store is destroyed before the folder that holds its file.
    KeyValueStore store(folder.path() / "store.db");
    start_scene(stick(R"("verticalAxisName": "Pitch")"));
    engine->set_store(&store);
    engine->step(kFrame);
    store.set_string("invert", "true");
    // The stick is already running when the option is written, so it has to be told to read it
    // again.
    joystick().RefreshInvert();
    drag_knob({250, 300});
    // 50 pixels up would be 0.5, and the option turns it into -0.5.
    EXPECT_FLOAT_EQ(CrossPlatformInput::layer().find_axis("Pitch")->value(), -0.5f);
    engine->run_frames(3, kFrame);
    store.delete_key("invert");
    // Showing the stick again reads the option again.
    engine->find("/Canvas/Joystick")->set_active(false);
    // A lookup by path does not return hidden objects, as the rig test below shows with Brake. The
    // hidden stick is therefore reached through its parent, which is still shown.
    engine->find("/Canvas")->find_child("Joystick")->set_active(true);
    drag_knob({250, 300});
    EXPECT_FLOAT_EQ(CrossPlatformInput::layer().find_axis("Pitch")->value(), 0.5f);
}

TEST_F(OnScreenControlsTest, AHorizontalOnlyStickRegistersNoVerticalAxis) {
    start_scene(stick(
        R"("axesToUse": 1, "horizontalAxisName": "HorizontalCam", "verticalAxisName": "VerticalCam")"));
    engine->step(kFrame);
    EXPECT_TRUE(CrossPlatformInput::axis_exists("HorizontalCam"));
    EXPECT_FALSE(CrossPlatformInput::axis_exists("VerticalCam"));
    drag_knob({300, 400});
    // The knob follows the 50 to the right and ignores the 150 upwards, since the vertical axis is
    // not in use.
    EXPECT_EQ(knob(), Vector2(300, 250));
    EXPECT_FLOAT_EQ(CrossPlatformInput::get_axis("HorizontalCam"), 0.5f);
}

TEST_F(OnScreenControlsTest, TiltMapsTheDeviceAngleWithItsCentreOffset) {
    start_scene(R"({"name": "Tilt", "components": [{"type": "Input::TiltInput", "fields": {
        "axisName": "Horizontal", "fullTiltAngle": 25}}]})");
    auto* tilt = engine->find("Tilt")->get_component<TiltInput>();
    // Half of the full tilt angle of 25 degrees, so the axis should read 0.5.
    const float a = 12.5f * mathf::DEG2RAD;
    input->set_acceleration({std::sin(a), -std::cos(a), 0.0f});
    engine->step(kFrame);
    EXPECT_NEAR(CrossPlatformInput::get_axis("Horizontal"), 0.5f, 1e-5f);
    // The offset is added to the measured angle: 12.5 - 12.5 gives 0.
    tilt->centreAngleOffset = -12.5f;
    engine->step(kFrame);
    EXPECT_NEAR(CrossPlatformInput::get_axis("Horizontal"), 0.0f, 1e-5f);
    // This is a tilt of 90 degrees. Even with the offset, 77.5 is far beyond 25, so the axis stops
    // at 1.
    input->set_acceleration({1.0f, 0.0f, 0.0f});  // far past full tilt
    engine->step(kFrame);
    EXPECT_FLOAT_EQ(CrossPlatformInput::get_axis("Horizontal"), 1.0f);
    tilt->tiltAroundAxis = TiltInput::AxisOptions::SidewaysAxis;
    tilt->centreAngleOffset = 0.0f;
    // The same angle, now read from z instead of x and with the opposite sign. The offset was set
    // back to 0, so the result is -12.5 / 25 = -0.5.
    input->set_acceleration({0.0f, -std::cos(a), -std::sin(a)});
    engine->step(kFrame);
    EXPECT_NEAR(CrossPlatformInput::get_axis("Horizontal"), -0.5f, 1e-5f);
}

TEST_F(OnScreenControlsTest, TouchButtonsHoldVirtualButtonsAndTheRigShowsAndHides) {
    start_scene(R"({"name": "Canvas", "components": [{"type": "UI::Canvas", "fields": {
          "referenceResolution": [1280, 720]}}], "children": [
        {"name": "MobileRig", "components": [{"type": "Input::MobileControlRig"}], "children": [
          {"name": "Brake", "components": [)" +
                rect_at(0, 0, 100, 100) + R"(, {"type": "UI::Image"},
              {"type": "Input::TouchButton", "fields": {"buttonName": "Fire1"}}]}]}]})");
    // The hold lasts 12 frames. The checks come after frames 1, 6 and 16, so two fall within it
    // and the last falls after the lift.
    input->hold({50, 50}, 0.2);
    engine->step(kFrame);
    EXPECT_TRUE(CrossPlatformInput::get_button("Fire1"));
    engine->run_frames(5, kFrame);
    EXPECT_TRUE(CrossPlatformInput::get_button("Fire1"));
    engine->run_frames(10, kFrame);
    EXPECT_FALSE(CrossPlatformInput::get_button("Fire1"));

    auto* rig = engine->find("/Canvas/MobileRig")->get_component<MobileControlRig>();
    rig->Hide();
    // Hiding the rig takes its child out of path lookups at once, and Show() brings it back.
    EXPECT_EQ(engine->find("/Canvas/MobileRig/Brake"), nullptr);
    rig->Show();
    EXPECT_NE(engine->find("/Canvas/MobileRig/Brake"), nullptr);
}

}  // namespace
}  // namespace rt_test
