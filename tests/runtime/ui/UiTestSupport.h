#pragma once

// A component that records the interface handlers it receives, and a
// fixture that starts an engine on a scene written by the test.

#include <string>
#include <vector>

#include "runtime/RuntimeTestSupport.h"
#include "runtime/input/InputState.h"
#include "runtime/ui/InterfaceTypes.h"
#include "runtime/ui/RectTransform.h"

namespace rt_test {

class UiProbe : public Component {
  public:
    std::vector<std::string> calls;

    static constexpr const char* type_name = "Test::UiProbe";
    static void describe(TypeBuilder<UiProbe>& t) {
        t.operation("Count", &UiProbe::Count);
        t.operation<float>("Value", &UiProbe::Value);
        t.operation<bool>("Flag", &UiProbe::Flag);
        t.operation<int>("Pick", &UiProbe::Pick);
        t.operation<const std::string&>("Say", &UiProbe::Say);
    }
    void Count() { calls.push_back("count"); }
    void Value(float v) { calls.push_back("value:" + std::to_string(v).substr(0, 4)); }
    void Flag(bool b) { calls.push_back(b ? "flag:on" : "flag:off"); }
    void Pick(int i) { calls.push_back("pick:" + std::to_string(i)); }
    void Say(const std::string& s) { calls.push_back("say:" + s); }
};

// A rectangle anchored at the canvas's bottom-left corner: x, y, w, h in canvas units.
inline std::string rect_at(float x, float y, float w, float h) {
    return R"({"type": "UI::RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
               "pivot": [0, 0], "anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [)" +
           std::to_string(w) + ", " + std::to_string(h) + "]}}";
}

// The runtime's types, or a set holding them (the game's), and the probe.
class UiTest : public RuntimeTest {
  protected:
    explicit UiTest(void (*register_types)(Registry&) = register_runtime_types) {
        register_types(registry);
        registry.add<UiProbe>();
    }
    // Starts on a scene with the given root objects (JSON list items).
    Engine& start_scene(const std::string& objects) {
        assets.write("scenes/Ui.json", "{\"objects\": [" + objects + "]}");
        Engine& e = start({"Ui"});
        input = &e.service<InputState>();
        return e;
    }
    Vector2 centre_of(const std::string& path) {
        GameObject* o = engine->find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->get_component<RectTransform>()->screen_rect().center() : Vector2{};
    }
    void tap(const Vector2& p) {
        input->tap(p);
        engine->run_frames(2, 1.0f / 60.0f);
    }
    void tap(const std::string& path) { tap(centre_of(path)); }
    UiProbe& probe() { return *engine->find("Probe")->get_component<UiProbe>(); }

    InputState* input = nullptr;
};

}  // namespace rt_test
