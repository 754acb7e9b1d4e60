/*
 * Drives PlayerController with simulated touches and device tilt, and reads what it writes into
 * the FlightSystem on the same object. A test calls start(), then jet() to build the aircraft,
 * then queues input and steps one frame for each stage of a gesture.
 */
#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "flight/FlightSystem.h"
#include "flight/PlayerController.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/input/InputState.h"
#include "runtime/physics/Rigidbody.h"

namespace {

using namespace Stratoform;
using runtime::Engine;
using runtime::GameObject;
using runtime::Vector2;
using runtime::Vector3;

// The direct control of an aircraft flown by the flight model: touches in
// the screen's areas become stick, rudder, throttle and fire.
class PlayerControllerTest : public rt_test::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        game::register_types(registry);
    }
    runtime::InputState& input() { return engine->service<runtime::InputState>(); }

    // Sets the screen size before the controller exists, because the touch areas are derived from
    // it, and raises the speed only after the first frame has run. `flight` is null until this has
    // been called.
    PlayerController* jet(Engine& e, int width = 1280, int height = 720) {
        input().set_screen_size(width, height);
        GameObject& o = e.create_object("Jet");
        o.add_component<runtime::Rigidbody>()->useGravity = false;
        flight = o.add_component<FlightSystem>();
        auto* pc = o.add_component<PlayerController>();
        e.step(0.02f);
        // Full pitch authority, as in flight.
        flight->VelocitySpeed = 2.0f * flight->SpeedTakeoff;
        return pc;
    }
    FlightSystem* flight = nullptr;
};

TEST_F(PlayerControllerTest, TouchAreasSplitTheScreenInWholePixels) {
    Engine& e = start();
    PlayerController* pc = jet(e, 1281, 720);
    // Half of 1281 is 640.5, and the half pixel is dropped: both sides are 640 wide and the last
    // column belongs to neither. The stick area ends at 720 - 100 = 620, where the switch area
    // begins.
    EXPECT_EQ(pc->controllerTouch.AreaTouch, runtime::Rect(0, 0, 640, 620));
    EXPECT_EQ(pc->fireTouch.AreaTouch, runtime::Rect(640, 0, 640, 720));
    EXPECT_EQ(pc->switchTouch.AreaTouch, runtime::Rect(0, 620, 640, 100));
    EXPECT_EQ(pc->sliceTouch.AreaTouch, runtime::Rect(0, 0, 640, 50));
}

TEST_F(PlayerControllerTest, DraggingDownAndRightPullsTheNoseUpAndRollsRight) {
    Engine& e = start();
    jet(e);
    // This point is above the 50-pixel throttle strip, so the drag moves the stick alone. The
    // first frame fixes its origin.
    input().touch_down(1, Vector2(300, 400));
    e.step(0.02f);
    input().touch_move(1, Vector2(330, 370));  // right and down the screen
    e.step(0.02f);
    EXPECT_LT(flight->pitch, 0.0f);  // a negative pitch raises the nose
    EXPECT_GT(flight->roll, 0.0f);
    EXPECT_GT(flight->yaw, 0.0f);
    EXPECT_TRUE(flight->FixedX);
    EXPECT_FALSE(flight->FixedY);
    EXPECT_TRUE(flight->FixedZ);
}

TEST_F(PlayerControllerTest, TiltSteersWithTheDeviceAndFreesPitch) {
    Engine& e = start();
    PlayerController* pc = jet(e);
    pc->Acceleration = true;
    input().set_acceleration(Vector3(0.4f, -0.3f, 0.0f));  // tilted right, held level
    e.step(0.02f);
    EXPECT_GT(flight->roll, 0.0f);
    EXPECT_FLOAT_EQ(flight->pitch, 0.0f);
    // Dragging sets FixedX; tilt leaves it clear, while FixedZ is set in both modes.
    EXPECT_FALSE(flight->FixedX);
    EXPECT_TRUE(flight->FixedZ);
}

TEST_F(PlayerControllerTest, TheThrottleStripIsTheFingersShareOfItsWidth) {
    Engine& e = start();
    jet(e);
    // A height of 20 lies within the 50-pixel strip, and 480 of 640 gives a throttle of 0.75.
    input().touch_down(1, Vector2(480, 20));
    e.step(0.02f);
    EXPECT_NEAR(flight->speedDelta, 480.0f / 640.0f, 1e-5f);
    input().touch_up(1, Vector2(480, 20));
    e.step(0.02f);
    e.step(0.02f);
    // Without a finger the strip keeps its last reading.
    EXPECT_NEAR(flight->speedDelta, 480.0f / 640.0f, 1e-5f);
}

TEST_F(PlayerControllerTest, NothingIsReadWhileInactive) {
    Engine& e = start();
    PlayerController* pc = jet(e);
    pc->Active = false;
    // The same drag gives roll and yaw in the test above, so the zeros here come from Active being
    // off.
    input().touch_down(1, Vector2(300, 400));
    e.step(0.02f);
    input().touch_move(1, Vector2(330, 370));
    e.step(0.02f);
    EXPECT_FLOAT_EQ(flight->roll, 0.0f);
    EXPECT_FLOAT_EQ(flight->yaw, 0.0f);
}

}  // namespace
