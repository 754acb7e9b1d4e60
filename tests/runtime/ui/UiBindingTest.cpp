/*
 * Checks how interface events in scene data are tied to operations on components, and what happens
 * when they fire. Most tests write a scene with a probe object that records the calls it receives,
 * then tap or press a control and compare the record. The others cover bindings rejected while a
 * scene loads, handlers added or replaced in code, template overrides and targets that have been
 * destroyed.
 */
#include "runtime/DataError.h"
#include "runtime/FieldTraits.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Slider.h"
#include "runtime/ui/Toggle.h"
#include "runtime/ui/UiTestSupport.h"

namespace rt_test {
namespace {

// Left open inside the canvas's "children" list. Each scene that appends to it must close it with
// "]}" after its last child.
const std::string kCanvas = R"({"name": "Canvas", "components": [{"type": "UI::Canvas",
    "fields": {"referenceResolution": [1280, 720]}}], "children": [)";

class UiBindingTest : public UiTest {};

TEST_F(UiBindingTest, HandlersBoundInDataCallOperationsWithConstantsOrTheEventsValue) {
    // A target may name one component after "#", or only the object, in which case its components
    // are searched for the operation.
    start_scene(R"({"name": "Probe", "components": [{"type": "Test::UiProbe"}]},)" + kCanvas +
                R"({"name": "Fire", "components": [)" + rect_at(0, 0, 100, 100) +
                R"(, {"type": "UI::Image"}, {"type": "UI::Button", "fields": {"onClick": [
                      {"target": "@/Probe#Test::UiProbe", "operation": "Count"},
                      {"target": "@/Probe", "operation": "Say", "argument": "fire"}]}}]},
                   {"name": "Volume", "components": [)" +
                rect_at(200, 0, 100, 20) +
                R"(, {"type": "UI::Image"}, {"type": "UI::Slider", "fields": {"onValueChanged": [
                      {"target": "@/Probe", "operation": "Value"},
                      {"target": "@/Probe", "operation": "Count"},
                      {"target": "@/Probe", "operation": "Pick", "argument": 7}]}}]},
                   {"name": "Invert", "components": [)" +
                rect_at(400, 0, 50, 50) +
                R"(, {"type": "UI::Image"}, {"type": "UI::Toggle", "fields": {"isOn": false,
                      "onValueChanged": [{"target": "@/Probe", "operation": "Flag"}]}}]}]})");
    tap("/Canvas/Fire");
    // Handlers run in the order the data lists them.
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"count", "say:fire"}));
    probe().calls.clear();

    engine->find("/Canvas/Volume")->get_component<Slider>()->set_value(0.25f);
    // Without an argument in the data, Value receives the slider's new value. Count takes none and
    // is called all the same, while Pick gets its constant 7 instead of 0.25.
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"value:0.25", "count", "pick:7"}));
    probe().calls.clear();

    tap("/Canvas/Invert");
    // The toggle starts off, so one tap turns it on and that new state is passed along.
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"flag:on"}));

    // What the scene says is what is written back.
    const auto& onClick = engine->find("/Canvas/Fire")->get_component<Button>()->onClick;
    json written = FieldTraits<UIEvent<>>::write(onClick);
    // Entry 1 gave only "@/Probe" as its target. It is written with the component that was found
    // to have the operation.
    EXPECT_EQ(written[1]["target"], "@/Probe#Test::UiProbe");
    EXPECT_EQ(written[1]["argument"], "fire");
}

// A handler as it would stand in a scene, and a piece of text the resulting error must contain.
struct BadBinding {
    const char* handler;
    const char* message;
};

TEST_F(UiBindingTest, BadBindingsNameTheFieldAndTheProblem) {
    // Value is refused here although a slider may use it: a click carries no value, so an
    // operation that needs one must get a constant from the data.
    const std::vector<BadBinding> cases = {
        {R"({"target": "@/Probe", "operation": "Launch"})",
         "no component of the object has an operation \"Launch\""},
        {R"({"target": "@/Probe#Test::UiProbe", "operation": "Launch"})",
         "Test::UiProbe has no operation \"Launch\""},
        {R"({"target": "@/Probe", "operation": "Pick", "argument": "seven"})",
         "Test::UiProbe.Pick cannot be called with \"seven\""},
        {R"({"target": "@/Probe", "operation": "Value"})",
         "Test::UiProbe.Value cannot be called with no argument"},
        {R"({"target": "@/Nobody", "operation": "Count"})", "no object at that path"},
        {R"({"operation": "Count"})", "needs a \"target\""},
        {R"({"target": "@/Probe", "operation": "Count", "when": 1})", "no key \"when\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handler);
        // Each round overwrites the same scene file and loads it in a fresh engine, so no case can
        // see what an earlier one left behind.
        assets.write(
            "scenes/Bad.json",
            std::string(
                R"({"objects": [{"name": "Probe", "components": [{"type": "Test::UiProbe"}]},
            {"name": "Fire", "components": [{"type": "UI::Button", "fields": {"onClick": [)") +
                c.handler + "]}}]}]}");
        assets.scenes({"Bad"});
        EngineOptions o;
        o.asset_dir = assets.root();
        o.registry = &registry;
        Engine e(o);
        try {
            // Bindings are checked while the scene loads, so a mistake shows up here and not at
            // the first click.
            e.load_scene_now("Bad");
            ADD_FAILURE() << "loaded";
        } catch (const DataError& err) {
            // The message must lead to the exact entry: component type, field and position in the
            // list.
            EXPECT_NE(std::string(err.what()).find("UI::Button.onClick[0]"), std::string::npos)
                << err.what();
            EXPECT_NE(std::string(err.what()).find(c.message), std::string::npos) << err.what();
        }
    }
}

TEST_F(UiBindingTest, ReplacingTheClickHandlersLeavesExactlyOne) {
    start_scene(R"({"name": "Probe", "components": [{"type": "Test::UiProbe"}]},)" + kCanvas +
                R"({"name": "Accept", "components": [)" + rect_at(0, 0, 100, 100) +
                R"(, {"type": "UI::Image"}, {"type": "UI::Button", "fields": {"onClick": [
                      {"target": "@/Probe", "operation": "Say", "argument": "scene"}]}}]}]})");
    auto* accept = engine->find("/Canvas/Accept")->get_component<Button>();
    int first = 0, second = 0;
    accept->onClick.add_listener([&] { ++first; });
    // One handler came from the scene and one was added in code.
    EXPECT_EQ(accept->onClick.handler_count(), 2u);
    // Each prompt replaces the handlers, however often it opens.
    for (int i = 0; i < 3; ++i) accept->onClick.replace_listeners([&] { ++second; });
    // Replacing removes handlers of both origins, so neither "first" nor the probe hears the tap
    // below.
    EXPECT_EQ(accept->onClick.handler_count(), 1u);
    tap("/Canvas/Accept");
    EXPECT_EQ(first, 0);
    // Three replacements but one tap: only the last handler is left, and it runs once.
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(probe().calls.empty());

    // A handler that fails is logged and the others still run.
    accept->onClick.replace_listeners([] { throw std::runtime_error("boom"); });
    accept->onClick.add_listener([&] { ++second; });
    LogCapture log;
    test_support::ExpectLogError boom(
        "Exception in interface handler a handler added in code: boom");
    accept->press();
    // The count goes from 1 to 2, which shows that the handler listed after the throwing one was
    // still called.
    EXPECT_EQ(second, 2);
    EXPECT_TRUE(log.contains("boom"));
}

TEST_F(UiBindingTest, ATemplateInstanceMayRebindItsHandlers) {
    assets.write("resources/Hud/WeaponButton.json", R"({"object": {"name": "WeaponButton",
        "components": [)" + rect_at(0, 0, 100, 100) + R"(, {"type": "UI::Image"},
          {"type": "UI::Button", "fields": {"onClick": [{"target": "@/Probe", "operation": "Say", "argument": "template"}]}}]}})");
    // The override is addressed to the button component by its type. Its list takes the place of
    // the template's list instead of being added to it, and the second instance keeps the
    // template's handler.
    start_scene(R"({"name": "Probe", "components": [{"type": "Test::UiProbe"}]},)" + kCanvas +
                R"({"template": "res:Hud/WeaponButton", "name": "Rocket",
                    "overrides": {"#UI::Button": {"onClick": [{"target": "@/Probe", "operation": "Say", "argument": "rocket"}]}}},
                   {"template": "res:Hud/WeaponButton", "name": "Gun"}]})");
    engine->find("/Canvas/Rocket")->get_component<Button>()->press();
    engine->find("/Canvas/Gun")->get_component<Button>()->press();
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"say:rocket", "say:template"}));
    // A count of two would mean that the template's handler had survived beside the override.
    EXPECT_EQ(engine->find("/Canvas/Rocket")->get_component<Button>()->onClick.handler_count(), 1u);
}

TEST_F(UiBindingTest, AHandlerWhoseTargetIsGoneIsSkipped) {
    start_scene(R"({"name": "Probe", "components": [{"type": "Test::UiProbe"}]},)" + kCanvas +
                R"({"name": "Fire", "components": [{"type": "UI::Button", "fields": {"onClick": [
                      {"target": "@/Probe", "operation": "Count"}]}}]}]})");
    auto* fire = engine->find("/Canvas/Fire")->get_component<Button>();
    // The binding was resolved when the scene loaded, so the button still holds its handler after
    // the target is destroyed.
    engine->destroy_immediate(engine->find("Probe"));
    LogCapture log;
    fire->press();
    // The press goes through without a call, and the log names the operation that was skipped.
    EXPECT_TRUE(log.contains("Interface handler Count skipped: its target is gone"));
}

}  // namespace
}  // namespace rt_test
