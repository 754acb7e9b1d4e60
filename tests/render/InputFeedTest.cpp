/*
 * Feeds hand-made SDL events to the InputFeed and checks what the engine's InputState reports.
 * Events go through send into the feed, engine->step then makes them visible as the touches, keys
 * and text of that frame, and the checks read the result. Tilt also needs feed.update, which moves
 * it by the time passed, before a step shows it.
 */
#if SKYDUEL_HAS_WINDOW
#include <gtest/gtest.h>

#include "render/InputFeed.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/RuntimeTypes.h"
#include "runtime/input/InputState.h"

namespace render_test {
namespace {

using runtime::KeyCode;

class InputFeedTest : public rt_test::RuntimeTest {
  protected:
    void SetUp() override {
        rt_test::RuntimeTest::SetUp();
        runtime::register_runtime_types(registry);
        start();
        input = &engine->service<runtime::InputState>();
        input->set_screen_size(800, 600);
    }
    // The 800 by 600 given here matches the screen size set in SetUp, so the positions expected in
    // the tests can be worked out from it.
    void send(SDL_Event e) { feed.handle(e, *input, 800, 600, 1.0f); }
    void mouse_button(Uint8 button, bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        send(e);
    }
    void key(SDL_Scancode s, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = s;
        send(e);
    }
    render::InputFeed feed;
    // Borrowed from the engine, and valid only once SetUp has started it.
    runtime::InputState* input = nullptr;
};

TEST_F(InputFeedTest, TheMouseIsOneFingerCountedFromTheBottom) {
    mouse_button(SDL_BUTTON_LEFT, true, 100, 50);
    engine->step(1.0f / 60.0f);
    ASSERT_EQ(input->touches().size(), 1u);
    EXPECT_EQ(input->touches()[0].finger_id, render::InputFeed::kMouseFinger);
    // SDL counts y from the top and touches from the bottom: 600 - 50 = 550.
    EXPECT_EQ(input->touches()[0].position, (runtime::Vector2{100, 550}));
    EXPECT_EQ(input->touches()[0].phase, runtime::TouchPhase::Began);
    mouse_button(SDL_BUTTON_LEFT, false, 100, 50);
    engine->step(1.0f / 60.0f);
    EXPECT_EQ(input->touches()[0].phase, runtime::TouchPhase::Ended);

    // The right button fires the second weapon and touches nothing.
    mouse_button(SDL_BUTTON_RIGHT, true, 10, 10);
    // The touch that ended in the last frame is gone after this step, so an empty list also shows
    // that Ended lasts a single frame.
    engine->step(1.0f / 60.0f);
    EXPECT_TRUE(input->button_held("Fire2"));
    EXPECT_TRUE(input->touches().empty());
}

TEST_F(InputFeedTest, FingersKeepTheirOwnIds) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 9001;
    // Finger positions are fractions of the window: 0.25 * 800 = 200 and 0.5 * 600 = 300. The
    // second finger reuses the event, so it keeps y and lands at x = 600.
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.5f;
    send(e);
    e.tfinger.fingerId = 42;
    e.tfinger.x = 0.75f;
    send(e);
    engine->step(1.0f / 60.0f);
    ASSERT_EQ(input->touches().size(), 2u);
    EXPECT_NE(input->touches()[0].finger_id, input->touches()[1].finger_id);
    EXPECT_NE(input->touches()[0].finger_id, render::InputFeed::kMouseFinger);
    const runtime::Touch* first = nullptr;
    // Picks the finger on the left half by position, so the test does not depend on the order of
    // the list.
    for (const auto& t : input->touches())
        if (t.position.x < 400) first = &t;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->position, (runtime::Vector2{200, 300}));
}

TEST_F(InputFeedTest, KeysAreKeysAndTheArrowsTiltTheDevice) {
    key(SDL_SCANCODE_Q, true);
    key(SDL_SCANCODE_LEFT, true);
    engine->step(1.0f / 60.0f);
    EXPECT_TRUE(input->key_held(KeyCode::Q));
    EXPECT_TRUE(input->key_held(KeyCode::LeftArrow));
    // Thirty updates of 1/60 s make half a second. No new key event is sent, so the feed must
    // remember that the arrow is down.
    for (int i = 0; i < 30; ++i) {
        feed.update(*input, 1.0f / 60.0f);
        engine->step(1.0f / 60.0f);
    }
    // Held left for half a second: tilted left, eased there.
    EXPECT_NEAR(input->acceleration().x, -0.6f, 1e-4f);
    key(SDL_SCANCODE_LEFT, false);
    // The tilt eases back inside the feed during the updates alone; the one step after them is
    // enough to publish it.
    for (int i = 0; i < 30; ++i) feed.update(*input, 1.0f / 60.0f);
    engine->step(1.0f / 60.0f);
    EXPECT_NEAR(input->acceleration().x, 0.0f, 1e-4f);

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "Ace");
    send(text);
    engine->step(1.0f / 60.0f);
    EXPECT_EQ(input->text_this_frame(), "Ace");
    EXPECT_EQ(render::InputFeed::key_of(SDL_SCANCODE_F3), KeyCode::F3);
    EXPECT_EQ(render::InputFeed::key_of(SDL_SCANCODE_0), KeyCode::Alpha0);
    // A key without a counterpart gives an empty result rather than some default key.
    EXPECT_FALSE(render::InputFeed::key_of(SDL_SCANCODE_KP_7));
}

}  // namespace
}  // namespace render_test
#endif
