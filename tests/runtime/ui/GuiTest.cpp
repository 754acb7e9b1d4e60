/*
 * Exercises the immediate-mode interface through a component that draws a label, two buttons and a
 * texture. Each engine step runs the component's onGUI, and GuiState keeps the draws of that pass
 * for the tests to read. Presses go in as a screen tap or by button label, and a later step makes
 * the matching button call return true.
 */
#include "runtime/ui/Gui.h"
#include "runtime/ui/GuiState.h"
#include "runtime/ui/UiTestSupport.h"

namespace rt_test {
namespace {

// Draws a help panel in the immediate-mode pass, as a player controller does.
class HelpPanel : public Component {
  public:
    static constexpr const char* type_name = "Test::HelpPanel";
    static void describe(TypeBuilder<HelpPanel>&) {}
    Resource<Texture> crosshair;
    bool gyroscope = false;
    int views = 0;
    void onGUI() override {
        Gui::label({20, 100, 200, 40}, "Help");
        // The label is built before the button reports a press, so a toggle shows its new text
        // only in the next pass.
        if (Gui::button({20, 150, 200, 40},
                        std::string("Gyroscope ") + (gyroscope ? "True" : "False")))
            gyroscope = !gyroscope;
        if (Gui::button({20, 200, 200, 40}, "Change View")) ++views;
        // The colour applies to draws made after it, here only the texture.
        Gui::set_color({1, 0, 0, 0.5f});
        Gui::draw_texture({600, 330, 64, 64}, crosshair);
    }
};

class GuiTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        registry.add<HelpPanel>();
        assets.write("resources/Crosshair.json", R"({"kind": "texture", "procedural":
            {"type": "badge", "shape": "circle", "fill": "#FFFFFF", "width": 16, "height": 16}})");
        start();
        input = &engine->service<InputState>();
        panel = engine->create_object("Player").add_component<HelpPanel>();
        panel->crosshair =
            Resource<Texture>("Crosshair", engine->resources().load<Texture>("Crosshair"));
        gui = &engine->service<GuiState>();
    }
    HelpPanel* panel = nullptr;
    GuiState* gui = nullptr;
};

TEST_F(GuiTest, ThePassIsRecordedForTheWindowAndTests) {
    engine->step(1.0f / 60.0f);
    const auto& draws = gui->draws();
    // One label, two buttons and one texture, recorded in the order they were drawn.
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].kind, GuiState::Draw::Kind::Label);
    EXPECT_EQ(draws[0].text, "Help");
    EXPECT_EQ(gui->button_labels(), (std::vector<std::string>{"Gyroscope False", "Change View"}));
    EXPECT_EQ(draws[3].kind, GuiState::Draw::Kind::Texture);
    EXPECT_EQ(draws[3].texture->width(), 16);
    EXPECT_EQ(draws[3].color, Color(1, 0, 0, 0.5f));
    // The red set at the end of a pass must not carry over into the next one's first draws.
    EXPECT_EQ(draws[1].color, Color::white());  // each pass starts plain
    engine->step(1.0f / 60.0f);
    EXPECT_EQ(gui->draws().size(), 4u);  // redrawn, not added to
}

TEST_F(GuiTest, ButtonsArePressedByAFingerOrByLabel) {
    // 20..220 across, 200..240 down from the top: 480..520 up from the bottom.
    input->tap({100, 500});
    // The tap at height 500 from the bottom is 720 - 500 = 220 from the top, inside "Change View"
    // and below the other button. Two frames still count it once.
    engine->run_frames(2, 1.0f / 60.0f);
    EXPECT_EQ(panel->views, 1);
    EXPECT_FALSE(panel->gyroscope);

    // A press by label must match the full text as currently drawn, state included.
    gui->press("Gyroscope False");
    engine->step(1.0f / 60.0f);
    EXPECT_TRUE(panel->gyroscope);
    EXPECT_EQ(gui->button_labels()[0], "Gyroscope False");  // drawn before it changed
    engine->step(1.0f / 60.0f);
    EXPECT_EQ(gui->button_labels()[0], "Gyroscope True");

    LogCapture log;
    // Neither button has this label, so the press is logged and the view count stays as it was.
    gui->press("Launch");
    engine->step(1.0f / 60.0f);
    EXPECT_TRUE(log.contains("no immediate-mode button \"Launch\" was drawn"));
    engine->step(1.0f / 60.0f);
    EXPECT_EQ(panel->views, 1);
}

}  // namespace
}  // namespace rt_test
