/*
 * Runs JSON scripts of timed player actions against a live scene and checks what the scene
 * noticed. play() hands the script to a ScriptPlayer, adds that player to the engine as a system
 * and steps the engine at 60 frames a second. Results are read from the UI probe's list of calls,
 * from the Cockpit component's list of events and from the input classes. Component types and
 * script actions have to be registered before a scene or script names them.
 */
#include "runtime/ScriptPlayer.h"
#include "runtime/input/CrossPlatformInput.h"
#include "runtime/input/Input.h"
#include "runtime/input/InputScriptActions.h"
#include "runtime/input/Screen.h"
#include "runtime/services/Application.h"
#include "runtime/ui/Gui.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/UiTestSupport.h"

namespace rt_test {
namespace {

// Notes keys, tilt and pauses as the game would see them, and draws one
// immediate-mode button.
class Cockpit : public Component {
  public:
    static constexpr const char* type_name = "Test::Cockpit";
    static void describe(TypeBuilder<Cockpit>&) {}
    std::vector<std::string> seen;
    bool tilted = false;
    // Polls once a frame, so the order of the entries is the order in which frames saw the events.
    // A press and its release show up as two entries from two different frames.
    void onUpdate() override {
        if (Input::get_key_down(KeyCode::Q)) seen.push_back("Q down");
        if (Input::get_key_up(KeyCode::Q)) seen.push_back("Q up");
        if (Input::get_button_down("Jump")) seen.push_back("Jump");
        // The acceleration keeps its value after the tilt step, so without the flag each later
        // frame would add another entry.
        if (Input::acceleration().x != 0 && !tilted) {
            tilted = true;
            seen.push_back("tilted");
        }
    }
    void onGUI() override {
        if (Gui::button({0, 0, 100, 30}, "Change View")) seen.push_back("view");
    }
    void onApplicationPause(bool paused) override { seen.push_back(paused ? "paused" : "resumed"); }
};

class InputScriptActionsTest : public UiTest {
  protected:
    // The base set-up comes first, because the registry is filled here. Cockpit has to be known
    // before start_scene() reads a scene that names it by type.
    void SetUp() override {
        UiTest::SetUp();
        registry.add<Cockpit>();
        register_input_script_actions(player);
    }
    void TearDown() override {
        // The player is a member of this class and is destroyed before the inherited engine, so it
        // is taken out of the engine's systems first. The check covers a test that ended before it
        // had an engine.
        if (engine) engine->remove_system(&player);
    }
    // Takes the steps as bare JSON objects separated by commas and wraps them in the "actions"
    // array. The seconds may end before the last step is due; the player stays in the engine, so a
    // later run_for() carries on with the rest.
    void play(const std::string& actions, double seconds) {
        player.load(json::parse("{\"actions\": [" + actions + "]}"), "script.json");
        engine->add_system(&player);
        engine->run_for(seconds, 1.0f / 60.0f);
    }
    ScriptPlayer player;
};

// The run is split at 0.5 s so that the stick can be read while the drag still holds it. The steps
// due later are carried out by the second run, which ends at 1.1 s, after the last step at 1.0 s.
TEST_F(InputScriptActionsTest, ScriptsTapDragTypeAndPressLikeAPlayer) {
    start_scene(
        R"({"name": "Probe", "components": [{"type": "Test::UiProbe"}, {"type": "Test::Cockpit"}]},
        {"name": "Canvas", "components": [{"type": "UI::Canvas", "fields": {"referenceResolution": [1280, 720]}}],
         "children": [
          {"name": "HUD", "children": [{"name": "FireButton", "components": [)" +
        rect_at(1000, 100, 150, 150) +
        R"(, {"type": "UI::Image"}, {"type": "UI::Button", "fields": {"onClick": [
                   {"target": "@/Probe", "operation": "Say", "argument": "fire"}]}}]}]},
          {"name": "Stick", "components": [{"type": "UI::RectTransform", "fields": {"anchorMin": [0, 0],
               "anchorMax": [0, 0], "anchoredPosition": [200, 200], "sizeDelta": [100, 100]}},
             {"type": "UI::Image"}, {"type": "Input::Joystick"}]},
          {"name": "Name", "components": [)" +
        rect_at(400, 600, 300, 40) + R"(, {"type": "UI::Image"},
             {"type": "UI::InputField", "fields": {"onEndEdit": [{"target": "@/Probe", "operation": "Say"}]}}]}]})");
    play(R"({"at": 0.1, "do": "tap", "ui": "/Canvas/HUD/FireButton"},
            {"at": 0.2, "do": "tap", "x": 1010, "y": 110},
            {"at": 0.3, "do": "drag", "ui": "/Canvas/Stick", "by": [0, 60], "seconds": 0.2},
            {"at": 0.4, "do": "key", "key": "Q"},
            {"at": 0.45, "do": "key", "key": "Space", "state": "down"},
            {"at": 0.6, "do": "type", "ui": "/Canvas/Name", "text": "Ace"},
            {"at": 0.7, "do": "tilt", "x": 0.3, "y": -0.9, "z": 0.1},
            {"at": 0.8, "do": "press_gui", "label": "Change View"},
            {"at": 0.9, "do": "app_pause", "paused": true},
            {"at": 0.95, "do": "app_pause", "paused": false},
            {"at": 1.0, "do": "screen", "width": 1000, "height": 2000})",
         0.5);
    // One tap found the button by its path and the other by the point (1010, 110), just inside its
    // corner at (1000, 100).
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"say:fire", "say:fire"}));
    // The drag starts at 0.3 s and takes 0.2 s, so it has just arrived. Its 60 pixels give 0.6 on
    // a stick that reaches 1 at 100 pixels.
    EXPECT_NEAR(CrossPlatformInput::get_axis("Vertical"), 0.6f, 1e-5f);  // still held
    engine->run_for(0.6, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(CrossPlatformInput::get_axis("Vertical"), 0.0f);
    // The onEndEdit entry has no argument of its own, so Say receives the text that was typed.
    EXPECT_EQ(probe().calls.back(), "say:Ace");
    EXPECT_EQ(engine->find("/Canvas/Name")->get_component<InputField>()->text, "Ace");
    auto* cockpit = engine->find("Probe")->get_component<Cockpit>();
    // Q has no "state" in its step and is both pressed and released. The step after "paused" still
    // runs, so the script goes on while the application is paused.
    EXPECT_EQ(cockpit->seen, (std::vector<std::string>{"Q down", "Q up", "Jump", "tilted", "view",
                                                       "paused", "resumed"}));
    EXPECT_EQ(Screen::width(), 1000);
    // Space was sent with the state "down" and no step lifts it, so it is still held at the end.
    EXPECT_TRUE(Input::get_key(KeyCode::Space));
}

// Four steps fail at time 0, each for its own reason, and a valid tap follows at 0.1 s. The player
// can finish only if each failure is logged and passed over.
TEST_F(InputScriptActionsTest, ABadStepIsLoggedAndTheRunGoesOn) {
    start_scene(R"({"name": "Probe", "components": [{"type": "Test::UiProbe"}]})");
    LogCapture log;
    // The expected errors are set up before play(), since the steps log while it runs.
    test_support::ExpectLogError missing("no shown object \"/Canvas/Missing\"");
    test_support::ExpectLogError key("no key named \"Hyperdrive\"");
    test_support::ExpectLogError drag("needs \"to\": [x, y]");
    test_support::ExpectLogError axis("no controller axis named \"Throttle\"");
    play(R"({"at": 0, "do": "tap", "ui": "/Canvas/Missing"},
            {"at": 0, "do": "key", "key": "Hyperdrive"},
            {"at": 0, "do": "drag", "from": [0, 0]},
            {"at": 0, "do": "axis", "name": "Throttle", "value": 1},
            {"at": 0.1, "do": "tap", "x": 5, "y": 5})",
         0.3);
    EXPECT_TRUE(log.contains("no shown object \"/Canvas/Missing\""));
    EXPECT_TRUE(log.contains("no key named \"Hyperdrive\""));
    EXPECT_TRUE(log.contains("needs \"to\": [x, y]"));
    EXPECT_TRUE(log.contains("no controller axis named \"Throttle\""));
    EXPECT_TRUE(player.finished());
}

TEST_F(InputScriptActionsTest, AScriptCallOfANameTheComponentDoesNotRegisterNamesTheObject) {
    start_scene(R"({"name": "Probe", "components": [{"type": "Test::UiProbe"}]})");
    test_support::ExpectLogError unknown("\"/Probe\" Test::UiProbe has no operation \"Launch\"");
    test_support::ExpectLogError wrong_argument(
        "\"/Probe\" Test::UiProbe: no overload of \"Pick\" takes \"seven\"");
    play(R"({"at": 0, "do": "call", "object": "/Probe", "component": "Test::UiProbe",
             "operation": "Launch"},
            {"at": 0, "do": "call", "object": "/Probe", "component": "Test::UiProbe",
             "operation": "Pick", "argument": "seven"},
            {"at": 0, "do": "call", "object": "/Probe", "component": "Test::UiProbe",
             "operation": "Pick", "argument": 7})",
         0.1);
    // The single entry shows that neither the unknown operation nor the unusable argument reached
    // the probe, and that the third call still ran after both failures.
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"pick:7"}));
}

}  // namespace
}  // namespace rt_test
