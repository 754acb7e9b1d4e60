/*
 * Checks the arithmetic that turns canvas units into pixels and anchors into rectangles. The first
 * test resizes the screen and compares the canvas's scale with worked values; the second lays out
 * nested rectangles and reads them in canvas units and in pixels, then goes back from a pixel
 * position to an anchored one.
 */
#include <cmath>

#include "runtime/input/Screen.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/UiTestSupport.h"

namespace rt_test {
namespace {

class UiLayoutTest : public UiTest {};

// One screen size and match setting, with the scale they should give for an 800 x 600 reference.
struct ScaleCase {
    int width, height;
    float match;
    float scale;
};

TEST_F(UiLayoutTest, TheCanvasScalesItsReferenceResolutionToTheScreen) {
    start_scene(R"({"name": "Canvas", "components": [{"type": "UI::Canvas", "fields": {
        "referenceResolution": [800, 600]}}]})");
    auto* canvas = engine->find("Canvas")->get_component<Canvas>();
    // Match 0 uses the width ratio (1280 / 800 = 1.6) and 1 the height ratio (2000 / 600). At 0.5
    // the two are blended as a geometric mean, about 2.04 for 1.25 and 3.33, not as an average. At
    // 1600 x 1200 both ratios are 2.
    const std::vector<ScaleCase> cases = {
        {1280, 720, 0.0f, 1.6f},
        {1600, 1200, 0.5f, 2.0f},
        {1000, 2000, 0.0f, 1.25f},
        {1000, 2000, 1.0f, 2000.0f / 600.0f},
        {1000, 2000, 0.5f, std::sqrt(1.25f * 2000.0f / 600.0f)},
    };
    for (const auto& c : cases) {
        Screen::set_size(c.width, c.height);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scale(), c.scale, 1e-4f)
            << c.width << "x" << c.height << " " << c.match;
        EXPECT_NEAR(canvas->size().x * canvas->scale(), c.width, 1e-2f);
    }
    canvas->scaleWithScreenSize = false;
    canvas->scaleFactor = 2;
    EXPECT_FLOAT_EQ(canvas->scale(), 2.0f);
}

TEST_F(UiLayoutTest, AnchorsPivotSizeAndPositionPlaceTheRectangle) {
    start_scene(R"({"name": "Canvas", "components": [{"type": "UI::Canvas", "fields": {
          "referenceResolution": [640, 360]}}], "children": [
        {"name": "Panel", "components": [{"type": "UI::RectTransform", "fields": {
           "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -40]}}], "children": [
          {"name": "Corner", "components": [{"type": "UI::RectTransform", "fields": {
             "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
             "anchoredPosition": [-5, -5], "sizeDelta": [50, 30]}}]},
          {"name": "Bar", "transform": {"scale": [0.5, 1, 1]},
           "components": [{"type": "UI::RectTransform", "fields": {
             "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0, 0], "sizeDelta": [0, 10]}}]},
          {"name": "Group", "children": [
            {"name": "Inner", "components": [{"type": "UI::RectTransform"}]}]}]}]})");
    // 1280 x 720 over 640 x 360: two pixels per canvas unit.
    auto rect = [&](const char* path) {
        return engine->find(path)->get_component<RectTransform>()->rect();
    };
    // Stretched anchors make sizeDelta a difference from the parent: 640 - 20 by 360 - 40,
    // centred.
    EXPECT_EQ(rect("/Canvas/Panel"), Rect(10, 20, 620, 320));
    // The pivot sits 5 in from Panel's top right corner (630, 340), at (625, 335); taking off 50 x
    // 30 gives the lower left.
    EXPECT_EQ(rect("/Canvas/Panel/Corner"), Rect(575, 305, 50, 30));
    EXPECT_EQ(rect("/Canvas/Panel/Bar"), Rect(10, 20, 310, 10));  // scaled about its pivot
    // An object without a rectangle passes its parent's on.
    EXPECT_EQ(rect("/Canvas/Panel/Group/Inner"), Rect(270, 130, 100, 100));
    auto* corner = engine->find("/Canvas/Panel/Corner")->get_component<RectTransform>();
    EXPECT_EQ(corner->screen_rect(), Rect(1150, 610, 100, 60));
    EXPECT_EQ(corner->screen_position(), Vector2(1250, 670));

    corner->set_screen_position({1000, 500});
    EXPECT_EQ(corner->screen_position(), Vector2(1000, 500));
    // Pixels (1000, 500) are (500, 250) in canvas units; less the anchor at (630, 340) that is
    // (-130, -90).
    EXPECT_EQ(corner->anchoredPosition, Vector2(-130, -90));
}

}  // namespace
}  // namespace rt_test
