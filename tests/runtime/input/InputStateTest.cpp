/*
 * Feeds raw touches, keys, mouse moves and controller axes into the InputState service and checks
 * what the Input functions report frame by frame. Changes fed between frames become visible with
 * the next step, so the tests follow a pattern of feed, step, then read. A press and release that
 * arrive together are spread over two frames so that neither is lost. The step length matters
 * wherever a value eases over time or a scripted gesture is under way.
 */
#include "runtime/RuntimeTestSupport.h"
#include "runtime/input/Input.h"
#include "runtime/input/InputState.h"

namespace rt_test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class InputStateTest : public RuntimeTest {
  protected:
    InputState& input() { return engine->service<InputState>(); }
    // Returns a value, so it cannot use an ASSERT macro, which needs a void function. A wrong
    // count is recorded and the call goes on to at(0), which throws if there is no touch.
    const Touch& only_touch() {
        EXPECT_EQ(Input::touch_count(), 1);
        return input().touches().at(0);
    }
};

TEST_F(InputStateTest, TouchPhasesAcrossFrames) {
    start();
    input().touch_down(3, {100, 200});
    engine->step(kFrame);
    EXPECT_EQ(only_touch().phase, TouchPhase::Began);
    EXPECT_EQ(only_touch().finger_id, 3);
    EXPECT_EQ(only_touch().position, Vector2(100, 200));

    engine->step(kFrame);  // a resting finger
    EXPECT_EQ(only_touch().phase, TouchPhase::Stationary);
    EXPECT_EQ(only_touch().delta_position, Vector2::zero());

    input().touch_move(3, {110, 195});
    input().touch_move(3, {120, 190});
    engine->step(kFrame);  // a moving finger, both moves in one frame
    EXPECT_EQ(only_touch().phase, TouchPhase::Moved);
    // The movement is measured across the whole frame, from (100, 200) to (120, 190), and not from
    // the intermediate point (110, 195).
    EXPECT_EQ(only_touch().delta_position, Vector2(20, -10));
    EXPECT_EQ(only_touch().position, Vector2(120, 190));

    engine->step(kFrame);
    EXPECT_EQ(only_touch().phase, TouchPhase::Stationary);

    input().touch_up(3, {125, 190});
    engine->step(kFrame);
    EXPECT_EQ(only_touch().phase, TouchPhase::Ended);
    // The lift brings its own position, so the last frame still reports the 5 pixels from 120 to
    // 125.
    EXPECT_EQ(only_touch().delta_position, Vector2(5, 0));

    engine->step(kFrame);
    // An ended touch is reported for exactly one frame and then leaves the list, after which its
    // index is out of range.
    EXPECT_EQ(Input::touch_count(), 0);
    EXPECT_THROW(Input::get_touch(0), std::out_of_range);
}

TEST_F(InputStateTest, AQuickTapStillBeginsInOneFrameAndEndsInTheNext) {
    start();
    input().touch_down(0, {5, 5});
    input().touch_move(0, {6, 6});
    input().touch_up(0, {7, 7});
    input().touch_down(1, {50, 50});
    engine->step(kFrame);
    ASSERT_EQ(Input::touch_count(), 2);
    EXPECT_EQ(Input::get_touch(0).phase, TouchPhase::Began);
    // Only the press counts in the first frame. The move to (6, 6) is never seen by itself,
    // because the lift at (7, 7) is what the next frame shows.
    EXPECT_EQ(Input::get_touch(0).position, Vector2(5, 5));
    engine->step(kFrame);
    EXPECT_EQ(Input::get_touch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::get_touch(0).position, Vector2(7, 7));
    EXPECT_EQ(Input::get_touch(1).phase, TouchPhase::Stationary);
    engine->step(kFrame);
    ASSERT_EQ(Input::touch_count(), 1);
    // Indices close up when a touch leaves: finger 1 moves from index 1 to index 0. Only finger_id
    // follows a finger from frame to frame.
    EXPECT_EQ(Input::get_touch(0).finger_id, 1);
}

// Reads the first touch's phase in its frame hook, after a feed that came
// from inside the frame (a script or device thread that ran late).
class TouchProbe : public Component {
  public:
    static constexpr const char* type_name = "Test::TouchProbe";
    static void describe(TypeBuilder<TouchProbe>&) {}
    void onUpdate() override {
        if (feed_now) {
            engine().service<InputState>().touch_down(0, {1, 1});
            // Cleared at once so that the touch is fed in one frame only.
            feed_now = false;
        }
        // Records -1 when there is no touch, which keeps one entry per frame.
        seen.push_back(Input::touch_count() ? static_cast<int>(Input::get_touch(0).phase) : -1);
    }
    bool feed_now = false;
    std::vector<int> seen;
};

TEST_F(InputStateTest, ChangesArrivingDuringAFrameApplyAtOnce) {
    registry.add<TouchProbe>();
    start();
    // Asks for the service before the frames start, so that the probe's onUpdate is not the first
    // to request it.
    input();
    auto* probe = engine->create_object("probe").add_component<TouchProbe>();
    probe->feed_now = true;
    engine->run_frames(3, kFrame);
    // Began already appears in the frame that fed the touch, with no wait for the next one.
    EXPECT_EQ(probe->seen, (std::vector<int>{static_cast<int>(TouchPhase::Began),
                                             static_cast<int>(TouchPhase::Stationary),
                                             static_cast<int>(TouchPhase::Stationary)}));
}

TEST_F(InputStateTest, KeysHeldPressedAndReleased) {
    start();
    // Both changes arrive before one step. The key reads as held and newly down in the first
    // frame, and as released in the second.
    input().key_down(KeyCode::Q);
    input().key_up(KeyCode::Q);
    engine->step(kFrame);
    EXPECT_TRUE(Input::get_key(KeyCode::Q));
    // Key names are matched without regard to case: "q" here and "Q" below mean the same key.
    EXPECT_TRUE(Input::get_key_down("q"));
    EXPECT_FALSE(Input::get_key_up(KeyCode::Q));
    engine->step(kFrame);
    EXPECT_FALSE(Input::get_key(KeyCode::Q));
    EXPECT_FALSE(Input::get_key_down(KeyCode::Q));
    EXPECT_TRUE(Input::get_key_up("Q"));
    engine->step(kFrame);
    EXPECT_FALSE(Input::get_key_up(KeyCode::Q));

    input().key_down(KeyCode::Space);
    engine->step(kFrame);
    EXPECT_TRUE(Input::get_button_down("Jump"));
    engine->step(kFrame);
    EXPECT_TRUE(Input::get_button("Jump"));
    EXPECT_FALSE(Input::get_button_down("Jump"));
}

TEST_F(InputStateTest, KeyboardAxesEaseAndSnapWhenReversed) {
    start();
    input().key_down(KeyCode::D);
    engine->step(0.1f);
    // The axis moves 3 units a second towards its target, so 0.1 s gives 0.3, while the raw value
    // jumps straight to 1.
    EXPECT_NEAR(Input::get_axis("Horizontal"), 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(Input::get_axis_raw("Horizontal"), 1.0f);
    engine->run_frames(4, 0.1f);
    // Four more steps would add 1.2 to the 0.3, and the value stops at 1.
    EXPECT_FLOAT_EQ(Input::get_axis("Horizontal"), 1.0f);
    input().key_up(KeyCode::D);
    input().key_down(KeyCode::LeftArrow);
    engine->step(0.1f);  // reversing starts again from 0
    // Easing down from 1 would have given 0.7. Snapping to 0 first gives -0.3.
    EXPECT_NEAR(Input::get_axis("Horizontal"), -0.3f, 1e-5f);
    input().key_up(KeyCode::LeftArrow);
    engine->step(0.05f);
    // With no key held the axis returns to 0 at the same rate: 3 times 0.05 s takes 0.15 off.
    EXPECT_NEAR(Input::get_axis("Horizontal"), -0.15f, 1e-5f);

    // A controller stick wins while it is pushed further than the keys.
    input().set_device_axis("Vertical", -0.6f);
    engine->step(kFrame);
    EXPECT_FLOAT_EQ(Input::get_axis("Vertical"), -0.6f);
}

TEST_F(InputStateTest, MouseAxesAreThisFramesMovement) {
    start();
    input().mouse_move({100, 100});
    // This step uses up the move to (100, 100), so the next frame measures only the 50 right and
    // 20 down that follow.
    engine->step(kFrame);
    input().mouse_move({150, 80});
    input().mouse_wheel(2);
    engine->step(kFrame);
    // Mouse and wheel movement is scaled by 0.1: 50 becomes 5, -20 becomes -2 and 2 wheel steps
    // become 0.2.
    EXPECT_FLOAT_EQ(Input::get_axis("Mouse X"), 5.0f);
    EXPECT_FLOAT_EQ(Input::get_axis("Mouse Y"), -2.0f);
    EXPECT_FLOAT_EQ(Input::get_axis("Mouse ScrollWheel"), 0.2f);
    EXPECT_EQ(Input::mouse_position(), Vector2(150, 80));
    engine->step(kFrame);
    EXPECT_FLOAT_EQ(Input::get_axis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(Input::get_axis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(InputStateTest, UnknownNamesReadAsNothingWithOneWarning) {
    start();
    LogCapture log;
    EXPECT_FLOAT_EQ(Input::get_axis("Throttle"), 0.0f);
    EXPECT_FLOAT_EQ(Input::get_axis("Throttle"), 0.0f);
    EXPECT_FALSE(Input::get_button("Fire9"));
    EXPECT_FALSE(Input::get_key("Hyper"));
    auto lines = log.lines();
    // The axis was read twice, but only one log line may mention it.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find("Throttle") != std::string::npos; }),
        1);
    EXPECT_TRUE(log.contains("no button named \"Fire9\""));
    EXPECT_TRUE(log.contains("no key named \"Hyper\""));
}

TEST_F(InputStateTest, ScriptedDragMovesInAStraightLineThenLifts) {
    start();
    // 60 pixels in 0.05 s is 24 pixels per 0.02 s step: 100, 124, 148, then 172 cut back to 160.
    // The lift takes a fifth step, and on the sixth the touch is gone.
    int finger = input().drag({100, 100}, {160, 100}, 0.05);
    int other = input().hold({500, 500}, 1.0);
    EXPECT_EQ(finger, 0);
    EXPECT_EQ(other, 1);
    std::vector<std::pair<TouchPhase, float>> seen;
    for (int i = 0; i < 6; ++i) {
        engine->step(0.02f);
        const Touch* t = input().find_touch(finger);
        if (t) seen.emplace_back(t->phase, t->position.x);
    }
    std::vector<std::pair<TouchPhase, float>> expected = {{TouchPhase::Began, 100},
                                                          {TouchPhase::Moved, 124},
                                                          {TouchPhase::Moved, 148},
                                                          {TouchPhase::Moved, 160},
                                                          {TouchPhase::Ended, 160}};
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, expected[i].first) << i;
        EXPECT_NEAR(seen[i].second, expected[i].second, 1e-3f) << i;
    }
    ASSERT_NE(input().find_touch(other), nullptr);
    EXPECT_EQ(input().find_touch(other)->phase, TouchPhase::Stationary);
    // The one-second hold is still going after 0.12 s, although the drag is over.
    EXPECT_TRUE(input().gestures_running());
}

}  // namespace
}  // namespace rt_test
