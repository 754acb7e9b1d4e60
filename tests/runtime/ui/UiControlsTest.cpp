/*
 * Plays the slider, toggle, dropdown, input field, scroll view, event trigger and joystick on
 * scenes written as JSON, through an engine stepped frame by frame. A test joins element() strings
 * inside canvas(), starts the scene, then sends pointer or key input and runs enough frames for it
 * to arrive. Handlers in the scene call operations on the Probe object, which records them as
 * strings, so a test can check their order and count as well as the controls' own fields. The
 * scene must be started before input or get() is used.
 */
#include "runtime/ui/Dropdown.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Slider.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/Toggle.h"
#include "runtime/ui/ToggleGroup.h"
#include "runtime/ui/UiTestSupport.h"

namespace rt_test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The children are JSON list items joined by commas. Probe is a root object so that handlers can
// name it as "@/Probe" from anywhere in the scene. The reference resolution equals the 1280 x 720
// screen, so a canvas unit is one pixel and the numbers given to element() also serve as pointer
// positions.
std::string canvas(const std::string& children) {
    return R"({"name": "Probe", "components": [{"type": "Test::UiProbe"}]},
              {"name": "Canvas", "components": [{"type": "UI::Canvas", "fields": {
                  "referenceResolution": [1280, 720]}}], "children": [)" +
           children + "]}";
}

// Components and children are JSON list items without a leading comma; the separators are added
// here, and left out for an empty string, which would otherwise make the JSON invalid. The image
// comes with every element and gives the pointer something to hit.
std::string element(const std::string& name, float x, float y, float w, float h,
                    const std::string& components, const std::string& children = "") {
    return R"({"name": ")" + name + R"(", "components": [)" + rect_at(x, y, w, h) +
           R"(, {"type": "UI::Image"})" + (components.empty() ? "" : ", ") + components + "]" +
           (children.empty() ? "" : ", \"children\": [" + children + "]") + "}";
}

class UiControlsTest : public UiTest {
  protected:
    // The path must name an object that has a T, because neither lookup is checked before it is
    // dereferenced.
    template <class T>
    T& get(const std::string& path) {
        return *engine->find(path)->get_component<T>();
    }
};

TEST_F(UiControlsTest, SliderHandlersFireOncePerChange) {
    start_scene(canvas(element("Volume", 100, 100, 200, 20, R"({"type": "UI::Slider", "fields": {
        "value": 0.5, "onValueChanged": [{"target": "@/Probe", "operation": "Value"}]}})")));
    auto& slider = get<Slider>("/Canvas/Volume");
    slider.set_value(0.5f);  // no change
    slider.set_value(0.8f);
    slider.set_value(0.8f);
    slider.set_value(3.0f);  // clamped to the range
    // Four sets give two calls: setting 0.5 again and 0.8 again changes nothing, and 3.0 arrives
    // as the already clamped 1.00. The probe keeps the first four characters of the number, hence
    // two decimals.
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"value:0.80", "value:1.00"}));
    probe().calls.clear();

    // Pressing and dragging along the slider sets it from the pointer.
    input->drag({150, 110}, {250, 110}, 0.05);
    // The drag lasts 0.05 s, which is three frames; six leave room for the press, the moves and
    // the release.
    engine->run_frames(6, kFrame);
    // The slider spans x 100 to 300, so the release at 250 is 150 / 200 = 0.75 along it, and the
    // press at 150 is 50 / 200 = 0.25.
    EXPECT_FLOAT_EQ(slider.value, 0.75f);
    ASSERT_FALSE(probe().calls.empty());
    EXPECT_EQ(probe().calls.front(), "value:0.25");
    EXPECT_EQ(probe().calls.back(), "value:0.75");
    auto unique = probe().calls;
    // std::unique returns the end just when no two neighbours are equal, so no value was reported
    // twice running. It may shift elements, so it works on a copy.
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end());

    slider.wholeNumbers = true;
    slider.maxValue = 10;
    // The limits above are plain field writes; this set applies them. 3.4 rounds to 3, and 3 on a
    // range of 0 to 10 is 0.3 normalized.
    slider.set_value_without_notify(3.4f);
    EXPECT_FLOAT_EQ(slider.value, 3.0f);
    EXPECT_FLOAT_EQ(slider.normalized_value(), 0.3f);
}

// The slider moves its parts by their anchors, not their sizes: the fill is stretched from the
// starting end to the value, and the handle's anchors both sit at the value.
TEST_F(UiControlsTest, SliderFillAndHandleFollowTheValue) {
    start_scene(canvas(
        element("Volume", 100, 100, 200, 20, R"({"type": "UI::Slider", "fields": {
        "value": 0.25, "fillRect": "@/Canvas/Volume/Fill#UI::RectTransform",
        "handleRect": "@/Canvas/Volume/Handle#UI::RectTransform"}})",
                element("Fill", 0, 0, 10, 10, "") + "," + element("Handle", 0, 0, 10, 10, ""))));
    auto& slider = get<Slider>("/Canvas/Volume");
    auto& fill = get<RectTransform>("/Canvas/Volume/Fill");
    auto& handle = get<RectTransform>("/Canvas/Volume/Handle");
    EXPECT_FLOAT_EQ(fill.anchorMin.x, 0.0f);
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.25f);
    EXPECT_FLOAT_EQ(handle.anchorMin.x, 0.25f);
    slider.set_value(0.8f);
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.8f);
    EXPECT_FLOAT_EQ(handle.anchorMax.x, 0.8f);
    slider.direction = Slider::Direction::TopToBottom;
    // From top to bottom the value is measured down from the upper edge, so 0.1 puts the handle at
    // 1 - 0.1 = 0.9 and the fill covers 0.9 to 1.0. The set without notice still has to move both
    // parts.
    slider.set_value_without_notify(0.1f);
    EXPECT_FLOAT_EQ(fill.anchorMin.y, 0.9f);
    EXPECT_FLOAT_EQ(fill.anchorMax.y, 1.0f);
    EXPECT_FLOAT_EQ(handle.anchorMin.y, 0.9f);
}

TEST_F(UiControlsTest, ToggleHandlersFireOncePerChangeAndGroupsKeepOneOn) {
    // Low and High each call Say before Flag, so one change leaves two records: which toggle it
    // was, then its new state. Invert belongs to no group and can be switched off by a tap.
    start_scene(canvas(
        R"({"name": "Levels", "components": [{"type": "UI::ToggleGroup"}]},)" +
        element("Invert", 0, 0, 50, 50, R"({"type": "UI::Toggle", "fields": {"isOn": false,
            "onValueChanged": [{"target": "@/Probe", "operation": "Flag"}]}})") +
        "," + element("Low", 100, 0, 50, 50, R"({"type": "UI::Toggle", "fields": {"isOn": true,
            "group": "@/Canvas/Levels", "onValueChanged": [
              {"target": "@/Probe", "operation": "Say", "argument": "low"}, {"target": "@/Probe", "operation": "Flag"}]}})") +
        "," + element("High", 200, 0, 50, 50, R"({"type": "UI::Toggle", "fields": {"isOn": false,
            "group": "@/Canvas/Levels", "onValueChanged": [
              {"target": "@/Probe", "operation": "Say", "argument": "high"}, {"target": "@/Probe", "operation": "Flag"}]}})")));
    tap("/Canvas/Invert");
    tap("/Canvas/Invert");
    get<Toggle>("/Canvas/Invert").set_is_on(false);  // already off
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"flag:on", "flag:off"}));
    probe().calls.clear();

    tap("/Canvas/Low");  // the chosen one stays chosen
    EXPECT_TRUE(probe().calls.empty());
    tap("/Canvas/High");
    // Choosing High first turns Low off, with Low's handlers run, and then reports High as on. A
    // listener therefore hears of the old choice ending before the new one.
    EXPECT_EQ(probe().calls,
              (std::vector<std::string>{"say:low", "flag:off", "say:high", "flag:on"}));
    EXPECT_FALSE(get<Toggle>("/Canvas/Low").isOn);
    EXPECT_EQ(get<ToggleGroup>("/Canvas/Levels").active_toggles().size(), 1u);
}

TEST_F(UiControlsTest, DropdownOpensChoosesARowAndClosesOnAPressOutside) {
    // The button Under fills y 380 to 500, directly below the dropdown's lower edge, so the opened
    // list overlaps it and a tap on a row could also reach the button.
    start_scene(canvas(element("Quality", 500, 500, 200, 40, R"({"type": "UI::Dropdown", "fields": {
            "options": [{"text": "Low"}, {"text": "Medium"}, {"text": "High"}], "value": 0,
            "captionText": "@/Canvas/Quality/Label",
            "onValueChanged": [{"target": "@/Probe", "operation": "Pick"}]}})",
                               R"({"name": "Label", "components": [{"type": "UI::Text"}]})") +
                       "," +
                       element("Under", 500, 380, 200, 120, R"({"type": "UI::Button", "fields": {
            "onClick": [{"target": "@/Probe", "operation": "Say", "argument": "under"}]}})")));
    auto& dropdown = get<Dropdown>("/Canvas/Quality");
    // The caption shows the option of the initial value from the start, with no set_value call
    // needed.
    EXPECT_EQ(get<Text>("/Canvas/Quality/Label").text, "Low");
    tap("/Canvas/Quality");
    ASSERT_TRUE(dropdown.expanded());
    // Row 2 is "High". The row's rectangle is asked for while the list is open, which is why the
    // check before it is an ASSERT.
    tap(dropdown.option_screen_rect(2).center());  // over the button below: the list wins
    EXPECT_FALSE(dropdown.expanded());
    EXPECT_EQ(dropdown.value, 2);
    EXPECT_EQ(get<Text>("/Canvas/Quality/Label").text, "High");
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"pick:2"}));

    tap("/Canvas/Quality");
    tap(Vector2{50, 50});  // outside: closes, chooses nothing
    EXPECT_FALSE(dropdown.expanded());
    // Closing must also take the list off the event system's count of open popups, not just clear
    // the dropdown's own flag.
    EXPECT_EQ(engine->service<EventSystem>().open_popups(), 0u);
    dropdown.set_value(2);
    dropdown.set_value(9);  // clamped to the last option, already chosen
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"pick:2"}));
}

TEST_F(UiControlsTest, InputFieldTakesTypedTextAndReportsTheEndOfEditing) {
    // The handler on Name gives no argument, so Say receives the field's text. Pin has no handler
    // and leaves the probe's records alone.
    start_scene(canvas(element("Name", 100, 100, 300, 40, R"({"type": "UI::InputField", "fields": {
            "characterLimit": 6, "textComponent": "@/Canvas/Name/Label",
            "onEndEdit": [{"target": "@/Probe", "operation": "Say"}]}})",
                               R"({"name": "Label", "components": [{"type": "UI::Text"}]})") +
                       "," +
                       element("Pin", 100, 300, 300, 40, R"({"type": "UI::InputField", "fields": {
            "contentType": 4, "textComponent": "@/Canvas/Pin/Label"}})",
                               R"({"name": "Label", "components": [{"type": "UI::Text"}]})")));
    auto& name = get<InputField>("/Canvas/Name");
    input->text_input("ignored");  // nothing has the keyboard
    tap("/Canvas/Name");
    ASSERT_TRUE(name.is_focused());
    input->text_input("Maverick");
    // Typed characters reach the field when a frame runs. "Maverick" has eight, and the limit of 6
    // keeps "Maveri", with nothing left over from the text sent before the focus.
    engine->step(kFrame);
    EXPECT_EQ(name.text, "Maveri");
    input->key_down(KeyCode::Backspace);
    // The key stays down for two frames but deletes one character, so holding it briefly does not
    // repeat.
    engine->run_frames(2, kFrame);
    input->key_up(KeyCode::Backspace);
    EXPECT_EQ(get<Text>("/Canvas/Name/Label").text, "Maver");
    input->key_down(KeyCode::Return);
    engine->run_frames(2, kFrame);
    EXPECT_FALSE(name.is_focused());
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"say:Maver"}));

    // Moving the focus to another field also ends the editing.
    tap("/Canvas/Name");
    tap("/Canvas/Pin");
    // The second record comes from Name losing the focus, although its text was not edited again:
    // the end of editing is reported even without a change.
    EXPECT_EQ(probe().calls.size(), 2u);
    input->text_input("s3cr3t");
    engine->step(kFrame);
    EXPECT_EQ(get<InputField>("/Canvas/Pin").text, "s3cr3t");
    // The field keeps the real text while its label shows one asterisk per character, six here.
    EXPECT_EQ(get<Text>("/Canvas/Pin/Label").text, "******");
}

TEST_F(UiControlsTest, ScrollViewScrollsToAChildWithinItsEdges) {
    std::string cards;
    // Card0 is at the top of the 1000-unit content (y 900) and Card9 at the bottom (y 0).
    for (int i = 0; i < 10; ++i)
        cards += (i ? "," : "") + element("Card" + std::to_string(i), 0, 900 - 100 * i, 200, 100,
                                          R"({"type": "UI::Button"})");
    start_scene(canvas(R"({"name": "View", "components": [)" + rect_at(100, 100, 200, 300) +
                       R"(, {"type": "UI::Image"}, {"type": "UI::RectMask"},
            {"type": "UI::ScrollRect", "fields": {"content": "@/Canvas/View/Content", "horizontal": false}}],
          "children": [{"name": "Content", "components": [)" +
                       rect_at(0, -700, 200, 1000) + "], \"children\": [" + cards + "]}]}"));
    auto& view = get<ScrollRect>("/Canvas/View");
    auto& content = get<RectTransform>("/Canvas/View/Content");
    // The view covers y 100 to 400. The content starts 700 below the view's bottom, at y -600, and
    // its top is at 400, level with the view's top.
    EXPECT_FLOAT_EQ(view.normalized_position().y, 1.0f);  // top of the content shown

    view.scroll_to(get<RectTransform>("/Canvas/View/Content/Card5"));
    // Card5's centre is 450 up the content. Moving the content's bottom to -200 brings it to 250,
    // the middle of the view, and that is within the limits of -600 and 100.
    EXPECT_FLOAT_EQ(get<RectTransform>("/Canvas/View/Content/Card5").screen_rect().center().y,
                    250.0f);
    view.scroll_to(get<RectTransform>("/Canvas/View/Content/Card9"));  // the bottom edge stops it
    // Centring Card9 would need the content at 200, since its centre is 50 up. The limit is 100,
    // where the content's bottom meets the view's.
    EXPECT_FLOAT_EQ(content.rect().y, 100.0f);
    EXPECT_FLOAT_EQ(view.normalized_position().y, 0.0f);

    // A card outside the view cannot be hit through the mask.
    auto& events = engine->service<EventSystem>();
    // With the content at 100, y 450 falls on Card6, but the view ends at 400. At y 150 the point
    // is 50 up the content, on Card9.
    EXPECT_EQ(events.raycast({150, 450}), nullptr);
    EXPECT_EQ(events.raycast({150, 150}), engine->find("/Canvas/View/Content/Card9"));

    // Dragging a card scrolls the view instead of pressing the card.
    view.set_normalized_position({0.0f, 1.0f});
    EXPECT_FLOAT_EQ(content.rect().y, -600.0f);
    input->drag({150, 350}, {150, 150}, 0.1);
    engine->run_frames(10, kFrame);
    // Dragging down by 200 would take the content to -800, past the position that shows its top.
    EXPECT_NEAR(content.rect().y, -600.0f, 1e-3f);  // held at the top edge
    input->drag({150, 150}, {150, 350}, 0.1);
    engine->run_frames(10, kFrame);
    // The same drag upwards moves the content by the full 200, from -600 to -400. That is 200 of
    // the 700 units that can be scrolled, so the normalized position drops to about 0.714.
    EXPECT_NEAR(content.rect().y, -400.0f, 1e-3f);
    EXPECT_NEAR(view.normalized_position().y, 1.0f - 200.0f / 700.0f, 1e-4f);
    EXPECT_TRUE(probe().calls.empty());
}

TEST_F(UiControlsTest, EventTriggerBindsPressAndRelease) {
    start_scene(canvas(element("Gun", 0, 0, 100, 100, R"({"type": "UI::EventTrigger", "fields": {
        "onPointerDown": [{"target": "@/Probe", "operation": "Say", "argument": "fire"}],
        "onPointerUp": [{"target": "@/Probe", "operation": "Say", "argument": "cease"}]}})")));
    input->hold({50, 50}, 0.5);
    // The hold lasts 30 frames. After 10 there is the press alone; 30 more take the run past the
    // release.
    engine->run_frames(10, kFrame);
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"say:fire"}));
    engine->run_frames(30, kFrame);
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"say:fire", "say:cease"}));
}

TEST_F(UiControlsTest, APressAndADragTakenOnOneElementBothKeepThePointer) {
    // A hold-to-switch trigger beside a drag knob, as on a camera knob.
    start_scene(canvas(element("Knob", 0, 0, 100, 100, R"({"type": "UI::EventTrigger", "fields": {
        "onPointerDown": [{"target": "@/Probe", "operation": "Say", "argument": "down"}],
        "onPointerUp": [{"target": "@/Probe", "operation": "Say", "argument": "up"}]}},
        {"type": "Input::Joystick"})")));
    engine->step(kFrame);
    auto& knob = get<RectTransform>("/Canvas/Knob");
    const Vector2 rest = knob.screen_position();
    input->drag({50, 50}, {90, 50}, 0.1);
    // The drag takes six frames, so after five the pointer is still down: the press is reported,
    // the knob has followed to the right, and no release has come.
    engine->run_frames(5, kFrame);
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"say:down"}));
    EXPECT_GT(knob.screen_position().x, rest.x);
    engine->run_frames(10, kFrame);
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"say:down", "say:up"}));
    // Taking the drag must not cost the trigger its release: one "up" arrives, and the knob is
    // back exactly where it rested.
    EXPECT_EQ(knob.screen_position(), rest);
}

}  // namespace
}  // namespace rt_test
