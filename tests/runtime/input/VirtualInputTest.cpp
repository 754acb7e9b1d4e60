#include "runtime/RuntimeTestSupport.h"
#include "runtime/input/CrossPlatformInput.h"
#include "runtime/input/InputState.h"
#include "runtime/input/VirtualInput.h"

namespace rt_test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class VirtualInputTest : public RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        start();
        input = &engine->service<InputState>();
    }
    InputState* input = nullptr;
};

TEST_F(VirtualInputTest, AxesRegisterOverrideTheHardwareAndGoAway) {
    input->key_down(KeyCode::D);
    engine->run_frames(30, kFrame);
    ASSERT_FLOAT_EQ(CrossPlatformInput::get_axis("Horizontal"), 1.0f);

    auto stick = std::make_shared<VirtualAxis>("Horizontal");
    EXPECT_TRUE(CrossPlatformInput::register_virtual_axis(stick));
    EXPECT_TRUE(CrossPlatformInput::axis_exists("Horizontal"));
    stick->update(-0.25f);
    EXPECT_FLOAT_EQ(CrossPlatformInput::get_axis("Horizontal"), -0.25f);
    // At rest the matching hardware axis shows through...
    stick->update(0.0f);
    EXPECT_FLOAT_EQ(CrossPlatformInput::get_axis("Horizontal"), 1.0f);
    // ...unless the axis is its own.
    auto own = std::make_shared<VirtualAxis>("Vertical", false);
    CrossPlatformInput::register_virtual_axis(own);
    input->key_down(KeyCode::W);
    engine->run_frames(30, kFrame);
    EXPECT_FLOAT_EQ(CrossPlatformInput::get_axis("Vertical"), 0.0f);

    // A second axis of the same name is refused and cannot remove the first.
    LogCapture log;
    auto rival = std::make_shared<VirtualAxis>("Horizontal");
    EXPECT_FALSE(CrossPlatformInput::register_virtual_axis(rival));
    EXPECT_TRUE(log.contains("There is already a virtual axis named Horizontal registered."));
    CrossPlatformInput::unregister_virtual_axis(*rival);
    EXPECT_EQ(CrossPlatformInput::virtual_axis_reference("Horizontal"), stick.get());

    stick->update(0.5f);
    CrossPlatformInput::unregister_virtual_axis(*stick);
    EXPECT_FALSE(CrossPlatformInput::axis_exists("Horizontal"));
    EXPECT_FLOAT_EQ(CrossPlatformInput::get_axis("Horizontal"), 1.0f);
    CrossPlatformInput::unregister_virtual_axis(*stick);  // harmless twice

    // An axis of a name the hardware does not know is read as it is.
    CrossPlatformInput::set_axis("HorizontalCam", 0.75f);
    EXPECT_FLOAT_EQ(CrossPlatformInput::get_axis("HorizontalCam"), 0.75f);
}

TEST_F(VirtualInputTest, ButtonsAreDownForTheFrameOfThePress) {
    CrossPlatformInput::set_button_down("Fire1");
    EXPECT_TRUE(CrossPlatformInput::get_button_down("Fire1"));
    EXPECT_TRUE(CrossPlatformInput::get_button("Fire1"));
    engine->step(kFrame);
    EXPECT_FALSE(CrossPlatformInput::get_button_down("Fire1"));
    EXPECT_TRUE(CrossPlatformInput::get_button("Fire1"));
    CrossPlatformInput::set_button_up("Fire1");
    EXPECT_TRUE(CrossPlatformInput::get_button_up("Fire1"));
    EXPECT_FALSE(CrossPlatformInput::get_button("Fire1"));
    // The hardware button of the same name still counts.
    input->key_down(KeyCode::LeftControl);
    engine->step(kFrame);
    EXPECT_TRUE(CrossPlatformInput::get_button_down("Fire1"));
}

}  // namespace
}  // namespace rt_test
