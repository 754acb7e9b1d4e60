/*
 * Small scenes written as JSON, and then the real battle maps, are run for a few frames to check
 * what the terrain components do to their tiles. A test calls load() to write and start a scene,
 * steps it with frames(), and reads the result from the tile's renderer, heightfield and collider.
 * The settings and the joins are applied during the first frame, so values wanted from before that
 * must be taken between load() and frames(). Drawing and physics keep separate copies of the
 * heights, which is why seams are checked in both.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ExpectLogError.h"
#include "app/GameTypes.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/graphics/TerrainRenderer.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/TerrainCollider.h"
#include "scenery/TerrainDetail.h"
#include "scenery/TerrainNeighbors.h"

namespace {

using namespace runtime;
using MAINCONTROLLER::TerrainDetail;
using MAINCONTROLLER::TerrainNeighbors;

class TerrainSettingsTest : public rt_test::RuntimeTest {
  protected:
    // The scenes name the game's components by string, so their types have to be in the registry
    // before load() reads a scene.
    TerrainSettingsTest() { game::register_types(registry); }
    void SetUp() override { RuntimeTest::SetUp(); }
    // Every call writes the same scene file again, so one test can start several scenes in turn,
    // as the draw test does.
    Engine& load(const std::string& scene) {
        assets.write("scenes/Scene.json", scene);
        return start({"Scene"});
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->step(0.02f);
    }
    // Neither lookup is checked: the name must be in the loaded scene and its object must carry a
    // TerrainRenderer.
    TerrainRenderer& tile(const std::string& name) {
        return *engine->find(name)->get_component<TerrainRenderer>();
    }
};

// Two tiles side by side whose own edges do not meet (two seeds).
const char* kTwoTiles = R"({"objects": [
  {"name": "West", "components": [
    {"type": "Graphics::TerrainRenderer", "fields": {"size": [300, 50, 300], "resolution": 17, "seed": 1}},
    {"type": "Physics::TerrainCollider"},
    {"type": "MAINCONTROLLER::TerrainNeighbors", "fields": {"right": "@/East#Graphics::TerrainRenderer"}}]},
  {"name": "East", "transform": {"position": [300, 0, 0]}, "components": [
    {"type": "Graphics::TerrainRenderer", "fields": {"size": [300, 50, 300], "resolution": 17, "seed": 2}},
    {"type": "Physics::TerrainCollider"},
    {"type": "MAINCONTROLLER::TerrainNeighbors", "fields": {"left": "@/West#Graphics::TerrainRenderer"}}]}]})";

// Both passes use the same numbers and differ in draw alone. With draw off the tile gets 0 for the
// tree and detail distances, while the density, billboard and level-of-detail values still arrive
// unchanged.
TEST_F(TerrainSettingsTest, DetailSettingsReachTheTileOnceAndDrawOffHidesTreesAndDetails) {
    for (bool draw : {true, false}) {
        SCOPED_TRACE(draw ? "draw" : "no draw");
        load(std::string(R"({"objects": [{"name": "Tile", "components": [
          {"type": "Graphics::TerrainRenderer", "fields": {"size": [600, 60, 600], "resolution": 33,
            "treeCount": 300, "treeLine": 1.0, "detailCount": 200, "waterLevel": -10}},
          {"type": "MAINCONTROLLER::TerrainDetail", "fields": {"heightmapMaximumLOD": 2,
            "heightmapPixelError": 9, "basemapDistance": 700, "castShadows": true, "draw": )") +
             (draw ? "true" : "false") + R"(, "treeDistance": 900, "detailObjectDistance": 400,
            "detailObjectDensity": 0.5, "treeBillboardDistance": 120, "treeCrossFadeLength": 15,
            "treeMaximumFullLODCount": 7}}]}]})");
        frames(1);
        TerrainRenderer& t = tile("Tile");
        EXPECT_EQ(t.heightmapMaximumLOD, 2);
        EXPECT_FLOAT_EQ(t.heightmapPixelError, 9.0f);
        EXPECT_FLOAT_EQ(t.basemapDistance, 700.0f);
        EXPECT_TRUE(t.castShadows);
        EXPECT_FLOAT_EQ(t.treeDistance, draw ? 900.0f : 0.0f);
        EXPECT_FLOAT_EQ(t.detailObjectDistance, draw ? 400.0f : 0.0f);
        EXPECT_FLOAT_EQ(t.detailObjectDensity, 0.5f);
        EXPECT_FLOAT_EQ(t.treeBillboardDistance, 120.0f);
        EXPECT_FLOAT_EQ(t.treeCrossFadeLength, 15.0f);
        EXPECT_EQ(t.treeMaximumFullLODCount, 7);

        // The eye stands over the middle of the 600 by 600 tile, above its height of 60. The
        // farthest corner is about 432 away, inside the tree distance of 900, so with draw on
        // there is something to select.
        const Vector3 eye = t.corner() + Vector3{300.0f, 80.0f, 300.0f};
        std::vector<TerrainRenderer::TreeDraw> full, cards;
        std::vector<int> details;
        t.select_trees(eye, full, cards);
        t.select_details(eye, details);
        // A tree may be drawn in full or as a card depending on its distance, so trees count as
        // hidden only when both lists are empty.
        EXPECT_EQ(full.empty() && cards.empty(), !draw);
        EXPECT_EQ(details.empty(), !draw);

        // Applied once: what the tile is given later stays.
        t.heightmapPixelError = 3.0f;
        // This changes the component after its values were handed over; the tile must still show
        // 700 five frames later, not 50.
        engine->find("Tile")->get_component<TerrainDetail>()->basemapDistance = 50.0f;
        frames(5);
        EXPECT_FLOAT_EQ(t.heightmapPixelError, 3.0f);
        EXPECT_FLOAT_EQ(t.basemapDistance, 700.0f);
        // The next pass starts an engine of its own. The reference t points into this one and must
        // not be used past here.
        engine.reset();
    }
}

TEST_F(TerrainSettingsTest, NeighboursMeetInPictureAndPhysicsAndAreJoinedOnce) {
    load(kTwoTiles);
    TerrainRenderer& west = tile("West");
    TerrainRenderer& east = tile("East");
    // The version is read before the first frame, when the tiles still have the edges their own
    // seeds gave them. A different number after one frame shows that joining rebuilt the tile.
    const std::uint64_t before = west.version();
    frames(1);
    const std::uint64_t joined = west.version();
    EXPECT_NE(joined, before);
    const Heightfield& w = west.heightfield();
    const Heightfield& e = east.heightfield();
    const auto& wc = west.get_component<TerrainCollider>()->heights;
    const auto& ec = east.get_component<TerrainCollider>()->heights;
    for (int z = 0; z < w.rows(); ++z) {
        SCOPED_TRACE("row " + std::to_string(z));
        // Samples are stored row by row, so a column is reached by adding it to the row times the
        // width. With 17 columns, row 2 pairs west index 2 * 17 + 16 = 50 with east index 2 * 17 =
        // 34.
        const int we = z * w.columns() + w.columns() - 1, ee = z * e.columns();
        EXPECT_FLOAT_EQ(w.height(w.columns() - 1, z), e.height(0, z));
        EXPECT_FLOAT_EQ(wc[static_cast<std::size_t>(we)], ec[static_cast<std::size_t>(ee)]);
        // The collider stores the values sample() gives, so it is compared with those and not with
        // height().
        EXPECT_FLOAT_EQ(wc[static_cast<std::size_t>(we)], w.sample(w.columns() - 1, z));
    }
    // The ground the physics finds on the seam is the ground drawn there.
    frames(1);
    // East stands at x = 300, which is also where West ends, so these rays fall exactly on the
    // seam, near both ends and in the middle. Each tile is then asked for its own height there,
    // West from its last column and East from its first.
    for (float z : {10.0f, 150.0f, 290.0f}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast({300.0f, 500.0f, z}, Vector3::down(), hit));
        EXPECT_NEAR(hit.point.y, west.sample_height({300.0f, 0.0f, z}), 0.05f);
        EXPECT_NEAR(hit.point.y, east.sample_height({300.0f, 0.0f, z}), 0.05f);
    }
    frames(10);
    // Ten more frames leave the version alone, so the join is not repeated every frame.
    EXPECT_EQ(west.version(), joined);
}

TEST_F(TerrainSettingsTest, ATileWithoutNeighboursKeepsItsEdges) {
    load(R"({"objects": [{"name": "Alone", "components": [
      {"type": "Graphics::TerrainRenderer", "fields": {"size": [300, 50, 300], "resolution": 17, "seed": 4}},
      {"type": "Physics::TerrainCollider"},
      {"type": "MAINCONTROLLER::TerrainNeighbors"}]}]})");
    // Both lists are copied, not referenced, because they have to keep the state from before the
    // component's first frame. The comparison afterwards is exact and covers the whole tile, not
    // just its edges.
    const std::vector<float> own = tile("Alone").heightfield().samples();
    const std::vector<float> collider = tile("Alone").get_component<TerrainCollider>()->heights;
    frames(2);
    EXPECT_EQ(tile("Alone").heightfield().samples(), own);
    EXPECT_EQ(tile("Alone").get_component<TerrainCollider>()->heights, collider);
}

TEST_F(TerrainSettingsTest, TuningAnObjectWithoutATileIsReported) {
    test_support::ExpectLogError no_tile(
        "TerrainDetail on /Bare: the object has no terrain tile to tune");
    test_support::ExpectLogError no_neighbours(
        "TerrainNeighbors on /Bare: the object has no terrain tile to join");
    int errors = 0;
    // The sink counts the error lines that mention this object. Three frames with two components
    // must give 2 errors, one from each, where a report on every frame would give 6.
    auto sink = Log::add_sink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error && line.find("/Bare") != std::string_view::npos) ++errors;
    });
    load(R"({"objects": [{"name": "Bare", "components": [
      {"type": "MAINCONTROLLER::TerrainDetail"}, {"type": "MAINCONTROLLER::TerrainNeighbors"}]}]})");
    frames(3);
    // The sink writes to the local counter, so it is removed before that goes out of scope.
    Log::remove_sink(sink);
    EXPECT_EQ(errors, 2);
}

// The maps of the battle scenes, each cut into tiles: every tile is tuned
// and joined to its neighbours, and neighbours meet edge to edge, at equal
// heights and in equal colours, with no gap between them.
class BattleMapsTest : public TerrainSettingsTest,
                       public ::testing::WithParamInterface<const char*> {};

// The kit object is lifted out of the shipped scene file and started in a scene of its own, so the
// maps are tested without the rest of the battle. The loop then goes through the children of each
// map and compares every tile with its right and top neighbour, sample by sample.
TEST_P(BattleMapsTest, TilesMeetWithoutASeam) {
    const auto file = std::filesystem::path(SKYDUEL_ASSET_DIR) / "scenes" / GetParam();
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();
    // The last argument lets the parser accept comments in the scene file.
    const json scene = json::parse(text.str(), nullptr, true, true);
    json kit;
    for (const auto& o : scene["objects"])
        if (o.value("name", "") == "Kit SCENE") kit = o;
    ASSERT_FALSE(kit.is_null());
    // The maps' own children (warships) come from the game's templates.
    std::filesystem::remove_all(assets.root() / "resources");
    // The link takes the place of the test's own resources directory, which had to be removed
    // first because a link cannot be created over an existing path.
    std::filesystem::create_directory_symlink(
        std::filesystem::path(SKYDUEL_ASSET_DIR) / "resources", assets.root() / "resources");
    load(json{{"objects", json::array({kit})}}.dump());
    frames(1);

    GameObject* maps = engine->find("Kit SCENE/Maps");
    ASSERT_TRUE(maps);
    int tiles = 0, seams = 0;
    for (GameObject* map : maps->children()) {
        for (GameObject* o : map->children()) {
            auto* t = o->get_component<TerrainRenderer>();
            // Maps have children that are not terrain, such as the warships, and those are passed
            // over.
            if (!t) continue;
            SCOPED_TRACE(o->path());
            ++tiles;
            const auto* detail = o->get_component<TerrainDetail>();
            const auto* joins = o->get_component<TerrainNeighbors>();
            ASSERT_TRUE(detail && joins);
            EXPECT_EQ(o->tag(), "Scene");
            EXPECT_FLOAT_EQ(t->heightmapPixelError, detail->heightmapPixelError);
            EXPECT_FLOAT_EQ(t->treeDistance, detail->draw ? detail->treeDistance : 0.0f);
            // On the outer edge of a map there is no neighbour, and then both sides of this
            // comparison are null.
            EXPECT_EQ(t->right.get(), joins->right.get());
            EXPECT_EQ(t->top.get(), joins->top.get());
            const Heightfield& f = t->heightfield();
            const auto& colors = t->colors();
            const auto& collider = o->get_component<TerrainCollider>()->heights;
            // Each tile checks the seams on its right and top; the others'
            // left and bottom are the same seams seen from across.
            for (bool right : {true, false}) {
                TerrainRenderer* n = right ? joins->right.get() : joins->top.get();
                if (!n) continue;
                ++seams;
                // The neighbour must point back at this tile: if A has B on its right, B must have
                // A on its left.
                EXPECT_EQ(right ? n->left.get() : n->bottom.get(), t) << "joined one way only";
                const Heightfield& g = n->heightfield();
                const Vector3 gap = n->corner() - t->corner();
                // The neighbour's corner lies exactly one tile size further along the joined axis
                // and level on the other one; a larger distance would be a gap and a smaller one
                // an overlap.
                EXPECT_FLOAT_EQ(right ? gap.x : gap.z, right ? f.size().x : f.size().z);
                EXPECT_FLOAT_EQ(right ? gap.z : gap.x, 0.0f);
                // The loop indexes both tiles with one counter, so unequal sample counts have to
                // stop the test here.
                ASSERT_EQ(right ? f.rows() : f.columns(), right ? g.rows() : g.columns());
                const int count = right ? f.rows() : f.columns();
                for (int i = 0; i < count; ++i) {
                    // The own sample is on the last column or row and the neighbour's on the
                    // first. For tiles of 17 by 17 samples, a right seam at i = 3 compares (16,
                    // 3), index 67, with (0, 3), index 51.
                    const int mx = right ? f.columns() - 1 : i, mz = right ? i : f.rows() - 1;
                    const int nx = right ? 0 : i, nz = right ? i : 0;
                    // The corner heights are added because what must agree is the height in the
                    // world, whatever height the tiles themselves stand at.
                    EXPECT_FLOAT_EQ(t->corner().y + f.height(mx, mz),
                                    n->corner().y + g.height(nx, nz))
                        << "sample " << i;
                    EXPECT_FLOAT_EQ(collider[static_cast<std::size_t>(mz * f.columns() + mx)],
                                    f.sample(mx, mz));
                    const Color& a = colors[static_cast<std::size_t>(mz * f.columns() + mx)];
                    const Color& b = n->colors()[static_cast<std::size_t>(nz * g.columns() + nx)];
                    EXPECT_NEAR(a.r, b.r, 1e-4f);
                    EXPECT_NEAR(a.g, b.g, 1e-4f);
                    EXPECT_NEAR(a.b, b.b, 1e-4f);
                }
            }
        }
    }
    // Two maps of 2 x 2 tiles, four seams each.
    EXPECT_EQ(tiles, 8);
    // In 2 x 2 tiles two have a right neighbour and two a top one, which makes the four. The
    // totals also catch a loop that found no tiles and so checked nothing.
    EXPECT_EQ(seams, 8);
}

INSTANTIATE_TEST_SUITE_P(BattleScenes, BattleMapsTest,
                         ::testing::Values("1MODES_SCENE.json", "2WARSHIP_SCENE.json"),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // name is cut at the dot: "1MODES_SCENE.json" becomes "1MODES_SCENE".
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
