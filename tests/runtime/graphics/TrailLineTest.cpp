/*
 * Loads small JSON scenes and checks trail, line and marker components through the objects that
 * carry them. Trail points gather as frames run, line points are set by index and turned into
 * world positions on request, and markers come and go with the active state of their object.
 */
#include "GraphicsTestSupport.h"
#include "runtime/graphics/LineRenderer.h"
#include "runtime/graphics/MarkerTag.h"
#include "runtime/graphics/TrailRenderer.h"
#include "runtime/services/MarkerService.h"

namespace rt_test {
namespace {

class TrailLineTest : public GraphicsTest {};

TEST_F(TrailLineTest, ATrailKeepsTheLastSecondsOfPathAtItsSpacing) {
    Engine& e =
        load(R"({"objects": [{"name": "Missile", "components": [{"type": "Graphics::TrailRenderer",
        "fields": {"time": 0.5, "minVertexDistance": 1.0}}]}]})");
    auto* trail = e.find("Missile")->get_component<TrailRenderer>();
    for (int i = 0; i < 60; ++i) {
        trail->transform().translate({0.25f, 0, 0}, Space::World);  // 15 m/s
        frames(1);
    }
    // With 0.25 m a frame and a spacing of 1 m, a point is due about every four frames. Half a
    // second covers 7.5 of the 15 m travelled, so roughly 7 points remain and 6 is a loose lower
    // bound.
    const auto& pts = trail->points();
    ASSERT_GE(pts.size(), 6u);
    EXPECT_LE(Time::time() - pts.front().time, 0.5 + 1e-6);
    EXPECT_TRUE(approximately(pts.back().position, trail->transform().position()));
    // Points lie a vertex distance apart (the newest follows the object).
    for (std::size_t i = 1; i + 1 < pts.size(); ++i)
        EXPECT_GE(Vector3::distance(pts[i].position, pts[i - 1].position), 0.99f);
    // A re-shown trail does not streak from where it was last seen.
    trail->game_object().set_active(false);
    // The jump happens while the object is hidden, so points kept from before would join up with
    // the new place once it is shown. The list is read before another frame can add to it.
    trail->transform().set_position({500, 0, 0});
    trail->game_object().set_active(true);
    EXPECT_TRUE(trail->points().empty());
}

TEST_F(TrailLineTest, LinePointsAreSetByIndexAndTakenToTheWorld) {
    Engine& e = load(R"({"objects": [{"name": "Gun", "transform": {"position": [0, 10, 0]},
        "components": [{"type": "Graphics::LineRenderer", "fields": {"useWorldSpace": false,
            "positions": [[0, 0, 0], [0, 0, 100]]}}]}]})");
    auto* line = e.find("Gun")->get_component<LineRenderer>();
    std::vector<Vector3> world;
    line->world_positions(world);
    ASSERT_EQ(world.size(), 2u);
    // The local point (0, 0, 100) is offset by the object's position (0, 10, 0).
    EXPECT_TRUE(approximately(world[1], {0, 10, 100}));
    // Index 2 exists only once the count has grown from 2 to 3.
    line->set_position_count(3);
    line->set_position(2, {5, 0, 0});
    line->set_position(7, {9, 9, 9});  // ignored
    EXPECT_EQ(line->get_position(2), (Vector3{5, 0, 0}));
    EXPECT_EQ(line->get_position(7), Vector3::zero());
    line->loop = true;
    line->world_positions(world);
    // Three points plus the first one repeated make 4. The vector still held 2 entries from the
    // earlier call, so the call replaces its contents and does not append.
    EXPECT_EQ(world.size(), 4u);
    EXPECT_EQ(world.back(), world.front());
}

TEST_F(TrailLineTest, AMarkerTagShowsItsObjectWhileItIsActive) {
    Engine& e = load(R"({"objects": [
      {"name": "RadarManager", "components": [{"type": "Services::MarkerService",
        "fields": {"indicators": [{"name": "enemy"}, {"name": "missile"}, {"name": "friend"}]}}]},
      {"name": "Wreck", "components": [{"type": "Graphics::MarkerTag", "fields": {"kind": 2}}]}]})");
    frames(1);
    auto* radar = e.find("RadarManager")->get_component<MarkerService>();
    GameObject* object = e.find("Wreck");
    Transform& wreck = object->transform();
    EXPECT_EQ(radar->kind_of(wreck), 2);
    object->set_active(false);
    // No frame runs after the change, so the marker must go within set_active itself, and come
    // back the same way below.
    EXPECT_FALSE(radar->has_marker(wreck));
    object->set_active(true);
    EXPECT_EQ(radar->kind_of(wreck), 2);
}

}  // namespace
}  // namespace rt_test
