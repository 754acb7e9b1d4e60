// The inspect action: an object's state as the registry sees it.
#include <gtest/gtest.h>

#include "ExpectLogError.h"
#include "runtime/ObjectInspector.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/RuntimeTypes.h"
#include "runtime/ScriptPlayer.h"
#include "runtime/ui/InterfaceTypes.h"

namespace {

using runtime::ObjectInspector;

// Only Panel is marked inactive, so everything beneath it is inactive through its parent. The
// input field names its child Text by path as its textComponent, which ties the two together for
// the check on hidden text.
const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "UI::Canvas"}], "children": [
    {"name": "Panel", "active": false, "children": [
      {"name": "Label", "components": [{"type": "UI::Text", "fields": {"text": "Game Over"}}]},
      {"name": "Bar", "components": [{"type": "UI::Image", "fields": {"fillAmount": 0.25}}],
       "children": [{"name": "Tip", "components": [{"type": "Test::Target", "fields": {"health": 7}}]}]},
      {"name": "Password", "components": [{"type": "UI::InputField", "fields": {
          "text": "s3cret-pass", "contentType": 4, "textComponent": "@/Canvas/Panel/Password/Text#UI::Text"}}],
       "children": [{"name": "Text", "components": [{"type": "UI::Text"}]}]}]}]}
]})";

class ObjectInspectorTest : public rt_test::RuntimeTest {
  protected:
    // The scene mixes UI types with Test::Target, so the runtime types join the fixture's registry
    // before any scene is loaded.
    ObjectInspectorTest() { runtime::register_runtime_types(registry); }
    // The order matters: the scene file and the scene list have to be written before the game
    // starts and loads them. The single step lets the loaded objects go through one frame.
    runtime::Engine& scene() {
        assets.write("scenes/Panel.json", kScene);
        assets.scenes({"Panel"});
        start_game();
        engine->load_scene_now("Panel");
        engine->step(0.02f);
        return *engine;
    }
    // Returns the fields of the first component of the given type. The result points into
    // `object`, which must outlive it. A missing type throws with its name, so a failed lookup
    // ends the test with a clear reason.
    static const nlohmann::ordered_json& fields(const nlohmann::ordered_json& object,
                                                const std::string& type) {
        for (const auto& c : object.at("components"))
            if (c.at("type") == type) return c.at("fields");
        throw std::runtime_error("no " + type);
    }
};

TEST_F(ObjectInspectorTest, AnInactiveObjectShowsEveryRegisteredFieldAsItIsNow) {
    runtime::Engine& e = scene();
    runtime::GameObject* label = ObjectInspector::find(e, "/Canvas/Panel/Label");
    ASSERT_NE(label, nullptr);
    auto d = ObjectInspector::describe(*label);
    EXPECT_EQ(d.at("object"), "/Canvas/Panel/Label");
    // Label carries no active flag of its own in the scene; the false comes from Panel above it.
    EXPECT_EQ(d.at("active"), false);
    EXPECT_EQ(fields(d, "UI::Text").at("text"), "Game Over");
    EXPECT_TRUE(fields(d, "UI::Text").contains("color"));  // the base type's fields too
    EXPECT_EQ(ObjectInspector::find(e, "/Canvas/Nowhere"), nullptr);
    EXPECT_EQ(ObjectInspector::find(e, "Panel"), nullptr);  // paths start at a root
}

TEST_F(ObjectInspectorTest, TheScriptActionWritesTheSubtreeDepthFirstAndHidesSecrets) {
    // The second action names an object that does not exist, which logs an error, so the error has
    // to be declared before the step.
    test_support::ExpectLogError missing("no object \"/Canvas/Missing\"");
    runtime::Engine& e = scene();
    runtime::ScriptPlayer script;
    // Both actions are due at time 0, so one step runs them both.
    script.load({{"actions",
                  {{{"at", 0}, {"do", "inspect"}, {"object", "/Canvas/Panel"}, {"children", true}},
                   {{"at", 0}, {"do", "inspect"}, {"object", "/Canvas/Missing"}}}}},
                "test.json");
    e.add_system(&script);
    runtime::LogCapture log;
    e.step(0.02f);
    // The engine was given the address of a local object, so the script is taken out before it
    // goes out of scope.
    e.remove_system(&script);
    auto events = e.events().recorded_of_type("inspect");
    // Two actions ran but only one event was recorded: a path that leads nowhere gives an error
    // line and no event.
    ASSERT_EQ(events.size(), 1u);
    const auto& ev = events[0];
    EXPECT_EQ(ev.at("object"), "/Canvas/Panel");
    std::vector<std::string> order;
    for (const auto& c : ev.at("children")) order.push_back(c.at("object"));
    // The subtree is one flat list in which a parent comes before its children: Tip follows Bar
    // directly, ahead of Password. Panel itself is the event's object and is not repeated here.
    // The indexes used below rest on this order.
    EXPECT_EQ(order, (std::vector<std::string>{"/Canvas/Panel/Label", "/Canvas/Panel/Bar",
                                               "/Canvas/Panel/Bar/Tip", "/Canvas/Panel/Password",
                                               "/Canvas/Panel/Password/Text"}));
    EXPECT_FLOAT_EQ(fields(ev.at("children")[1], "UI::Image").at("fillAmount").get<float>(), 0.25f);
    EXPECT_EQ(fields(ev.at("children")[2], "Test::Target").at("health"), 7);
    EXPECT_EQ(fields(ev.at("children")[3], "UI::InputField").at("text"), "(hidden)");
    // The Text shown by the input field is hidden as well, although it is a separate component on
    // another object.
    EXPECT_EQ(fields(ev.at("children")[4], "UI::Text").at("text"), "(hidden)");
    // Searches the whole written event, so the secret may not slip out through some other field
    // either.
    EXPECT_EQ(ev.dump().find("s3cret"), std::string::npos);
    EXPECT_TRUE(log.contains("no object \"/Canvas/Missing\""));
}

}  // namespace
