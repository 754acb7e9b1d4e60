/*
 * Checks which element a pointer reaches when several overlap, and when a press becomes a click.
 * The fixture builds one scene of overlapping buttons, and each button says its own name to the
 * probe, so the records show who was clicked and in what order. Tests ask the event system
 * directly, or send taps, touches and mouse moves and step the engine before looking at records or
 * button states.
 */
#include "runtime/ui/Button.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/UiTestSupport.h"

namespace rt_test {
namespace {

// The extra text goes into the button's fields, before onClick, and gets its comma here. The
// object text goes straight after the name and must bring its own leading comma, as in the
// "active" entry for Cover.
std::string button(const std::string& name, float x, float y, float w, float h,
                   const std::string& extra = "", const std::string& object = "") {
    return R"({"name": ")" + name + "\"" + object + R"(, "components": [)" + rect_at(x, y, w, h) +
           R"(, {"type": "UI::Image"}, {"type": "UI::Button", "fields": {)" + extra +
           (extra.empty() ? "" : ", ") + R"("onClick": [
             {"target": "@/Probe", "operation": "Say", "argument": ")" +
           name + "\"}]}}]}";
}

// Back fills the screen; Fire sits on it; Cover (hidden) and Decor (no hits)
// lie over Fire; Locked cannot be used; Overlay is a later canvas.
class UiHitTestTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        start_scene(
            R"({"name": "Probe", "components": [{"type": "Test::UiProbe"}]},
               {"name": "Canvas", "components": [{"type": "UI::Canvas", "fields": {
                   "referenceResolution": [1280, 720]}}], "children": [)" +
            button("Back", 0, 0, 1280, 720) + "," + button("Fire", 100, 100, 200, 100) + "," +
            button("Cover", 100, 100, 200, 100, "", R"(, "active": false)") + "," +
            R"({"name": "Decor", "components": [)" + rect_at(150, 120, 200, 60) +
            R"(, {"type": "UI::Image", "fields": {"raycastTarget": false}}]},)" +
            button("Locked", 600, 100, 100, 100, R"("interactable": false)") +
            R"(]},
               {"name": "Overlay", "components": [{"type": "UI::Canvas", "fields": {
                   "referenceResolution": [1280, 720], "sortingOrder": 5}}], "children": [)" +
            button("Pause", 250, 150, 100, 100) + "]}");
    }
    std::vector<std::string>& calls() { return probe().calls; }
};

TEST_F(UiHitTestTest, TheTopmostShownElementTakesThePress) {
    auto& events = engine->service<EventSystem>();
    EXPECT_EQ(events.raycast({120, 110}), engine->find("/Canvas/Fire"));    // Cover hidden
    EXPECT_EQ(events.raycast({160, 130}), engine->find("/Canvas/Fire"));    // Decor takes no hits
    // This point lies inside Back, Fire, Decor and Pause at once; the canvas with the higher
    // sortingOrder wins.
    EXPECT_EQ(events.raycast({260, 160}), engine->find("/Overlay/Pause"));  // later canvas on top
    EXPECT_EQ(events.raycast({1000, 600}), engine->find("/Canvas/Back"));

    tap(Vector2{120, 110});
    tap(Vector2{260, 160});
    tap(Vector2{1000, 600});
    EXPECT_EQ(calls(), (std::vector<std::string>{"say:Fire", "say:Pause", "say:Back"}));
    calls().clear();

    engine->find("/Canvas")->find_child("Cover")->set_active(true);
    tap(Vector2{120, 110});
    engine->find("/Overlay")->set_active(false);
    // With Overlay off, the same point falls through to the first canvas, where Cover is now
    // active and listed after Fire, so Cover takes it. Decor is later still but lets the press
    // pass.
    tap(Vector2{260, 160});
    EXPECT_EQ(calls(), (std::vector<std::string>{"say:Cover", "say:Cover"}));
}

TEST_F(UiHitTestTest, AControlThatCannotBeUsedCoversWhatIsUnder) {
    tap(Vector2{650, 150});
    // Locked lies on Back, yet Back records nothing: a control that is not interactable still
    // takes the press and does not hand it down.
    EXPECT_TRUE(calls().empty());
    engine->find("/Canvas/Locked")->get_component<Button>()->interactable = true;
    tap(Vector2{650, 150});
    EXPECT_EQ(calls(), (std::vector<std::string>{"say:Locked"}));
}

TEST_F(UiHitTestTest, AClickNeedsTheReleaseOverThePressedElement) {
    auto* fire = engine->find("/Canvas/Fire")->get_component<Button>();
    input->touch_down(0, {120, 110});
    engine->step(1.0f / 60.0f);
    EXPECT_EQ(fire->state(), Selectable::State::Pressed);
    // The finger slides from Fire to Back before it lifts. Neither gets a click, since Back was
    // not where the press began.
    input->touch_move(0, {1000, 600});
    engine->step(1.0f / 60.0f);
    input->touch_up(0, {1000, 600});
    engine->step(1.0f / 60.0f);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(fire->state(), Selectable::State::Normal);

    // Two fingers press two buttons at once.
    input->touch_down(0, {120, 110});
    input->touch_down(1, {1000, 600});
    engine->step(1.0f / 60.0f);
    input->touch_up(1, {1000, 600});
    input->touch_up(0, {120, 110});
    engine->step(1.0f / 60.0f);
    // Both fingers lift before the same frame, and the clicks follow the order of the releases,
    // finger 1 first.
    EXPECT_EQ(calls(), (std::vector<std::string>{"say:Back", "say:Fire"}));
}

TEST_F(UiHitTestTest, TheMouseHighlightsWhatItIsOver) {
    auto* fire = engine->find("/Canvas/Fire")->get_component<Button>();
    auto* back = engine->find("/Canvas/Back")->get_component<Button>();
    input->mouse_move({120, 110});
    engine->step(1.0f / 60.0f);
    EXPECT_EQ(fire->state(), Selectable::State::Highlighted);
    input->mouse_move({1000, 600});
    engine->step(1.0f / 60.0f);
    // One step both clears the old highlight and sets the new one, with no mouse button pressed.
    EXPECT_EQ(fire->state(), Selectable::State::Normal);
    EXPECT_EQ(back->state(), Selectable::State::Highlighted);
}

}  // namespace
}  // namespace rt_test
