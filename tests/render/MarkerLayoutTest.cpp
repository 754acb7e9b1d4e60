#if SKYDUEL_HAS_WINDOW
#include <gtest/gtest.h>

#include <vector>

#include "render/MarkerDrawer.h"
#include "render/MarkerLayout.h"

namespace render_test {
namespace {

using render::MarkerLayout;
using render::ScreenBox;

MarkerLayout::LabelRequest at(float x, float top) {
    return {x, top, /*full_width=*/50.0f, /*short_width=*/26.0f, /*height=*/16.0f};
}

TEST(MarkerLayoutTest, TheNearestLabelWinsAndTheOthersShortenOrStack) {
    MarkerLayout layout;
    layout.begin();
    // Requests come nearest first; all want about the same place.
    auto first = layout.place_label(at(400, 300));
    auto second = layout.place_label(at(404, 300));
    auto third = layout.place_label(at(440, 300));
    ASSERT_TRUE(first && second && third);
    EXPECT_FALSE(first->shortened);
    EXPECT_FLOAT_EQ(first->box.y0, 300.0f);
    EXPECT_GT(second->box.y0, first->box.y0);  // stacked a row lower
    EXPECT_GT(third->box.y0, second->box.y0);
    const std::vector<ScreenBox> boxes = {first->box, second->box, third->box};
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].overlaps(boxes[j])) << i << " and " << j;
    // Beside a full label there is room for a short one at the same height.
    auto beside = layout.place_label(at(448, 300));
    ASSERT_TRUE(beside);
    EXPECT_TRUE(beside->shortened);
    EXPECT_FLOAT_EQ(beside->box.y0, 300.0f);
    // A crowd beyond three rows gets no label rather than a clash.
    EXPECT_FALSE(layout.place_label(at(400, 300)));
    // A new frame starts empty.
    layout.begin();
    EXPECT_FALSE(layout.place_label(at(400, 300))->shortened);
}

TEST(MarkerLayoutTest, AnEdgeArrowSlidesInwardClearOfTheButtons) {
    const std::vector<ScreenBox> buttons = {{1136, 24, 1256, 80}, {1000, 24, 1120, 80}};
    struct Case {
        float x, y;
        bool moves;
    };
    for (const Case& c : {Case{1248, 40, true}, Case{1248, 400, false}, Case{32, 40, false}}) {
        float x = c.x, y = c.y;
        MarkerLayout::keep_clear(x, y, 16.0f, 640.0f, 360.0f, buttons, 300.0f);
        const ScreenBox arrow{x - 16, y - 16, x + 16, y + 16};
        for (const ScreenBox& b : buttons) EXPECT_FALSE(arrow.overlaps(b)) << c.x << "," << c.y;
        EXPECT_EQ(x != c.x || y != c.y, c.moves) << c.x << "," << c.y;
        // Inward: never further from the centre than it started.
        EXPECT_LE(std::abs(x - 640.0f), std::abs(c.x - 640.0f));
    }
}

TEST(MarkerLayoutTest, DistancesInFullAndShortened) {
    EXPECT_EQ(render::MarkerDrawer::distance_label(974.4f), "974 m");
    EXPECT_EQ(render::MarkerDrawer::short_distance_label(974.4f), "974");
    EXPECT_EQ(render::MarkerDrawer::distance_label(1430.0f), "1.4 km");
    EXPECT_EQ(render::MarkerDrawer::short_distance_label(1430.0f), "1.4k");
}

}  // namespace
}  // namespace render_test
#endif
