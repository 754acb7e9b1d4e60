/*
 * Follows a terrain tile from its heights to what is drawn of it. Heights come from seeded noise,
 * from the component's own list or from a collider on the same object; sampling, ground colours
 * and chunk levels then build on them. Trees and details are chosen for a given eye position into
 * lists that the caller passes in. The later tests join tiles through set_neighbors and check that
 * borders agree in height and in level of detail, including a map of four tiles cut from one noise
 * field.
 */
#include <algorithm>
#include <cmath>

#include "GraphicsTestSupport.h"
#include "runtime/graphics/TerrainRenderer.h"
#include "runtime/physics/TerrainCollider.h"

namespace rt_test {
namespace {

class TerrainRendererTest : public GraphicsTest {
  protected:
    // A procedural tile with trees and rocks, seen from its middle.
    TerrainRenderer& tile(const std::string& extra = "") {
        // The text in extra is placed straight after the last field, so it has to start with a
        // comma. 65 samples make 64 cells a side, which is four whole chunks of 16.
        Engine& e = load(
            R"({"objects": [{"name": "Tile", "components": [{"type": "Graphics::TerrainRenderer",
            "fields": {"size": [1000, 100, 1000], "resolution": 65, "seed": 3, "featureSize": 300,
                       "treeCount": 400, "treeLine": 1.0, "detailCount": 300, "waterLevel": -10)" +
            extra + "}}]}]}");
        return *e.find("Tile")->get_component<TerrainRenderer>();
    }
    // An eye 2 units above the ground at the tile's centre. height_at takes coordinates counted
    // from the tile's corner, so the corner is added to reach world space.
    Vector3 middle(const TerrainRenderer& t) {
        return t.corner() + Vector3{500.0f, t.heightfield().height_at(500, 500) + 2.0f, 500.0f};
    }
};

// The same seed must give identical samples and another seed different ones. Samples are fractions
// of the tile's height and are stretched so that the lowest is 0 and the highest 1.
TEST_F(TerrainRendererTest, ProceduralHeightsAreRepeatableAndFillTheHeight) {
    Heightfield::Noise n;
    n.seed = 9;
    Heightfield a = Heightfield::generate(33, {500, 80, 500}, n);
    Heightfield b = Heightfield::generate(33, {500, 80, 500}, n);
    n.seed = 10;
    Heightfield c = Heightfield::generate(33, {500, 80, 500}, n);
    EXPECT_EQ(a.samples(), b.samples());
    EXPECT_NE(a.samples(), c.samples());
    auto [lo, hi] = std::minmax_element(a.samples().begin(), a.samples().end());
    EXPECT_FLOAT_EQ(*lo, 0.0f);
    EXPECT_FLOAT_EQ(*hi, 1.0f);
    // Between samples the surface is the bilinear blend; outside, the edge.
    EXPECT_FLOAT_EQ(a.height_at(0, 0), a.height(0, 0));
    // 3.5 cells along x lies midway between samples 3 and 4, where the blend is their plain
    // average.
    float mid = 0.5f * (a.height(3, 4) + a.height(4, 4));
    EXPECT_NEAR(a.height_at(3.5f * a.cell_x(), 4 * a.cell_z()), mid, 1e-4f);
    EXPECT_FLOAT_EQ(a.height_at(-50, -50), a.height(0, 0));
    // A grid of 3 by 3 needs 9 samples; 8 are refused.
    EXPECT_THROW(Heightfield(3, 3, {1, 1, 1}, std::vector<float>(8)), std::invalid_argument);

    // With full falloff the border sinks to the lowest height. Sample (0, 16) is the middle of one
    // edge and (32, 32) is a corner.
    n.edgeFalloff = 1.0f;
    Heightfield island = Heightfield::generate(33, {500, 80, 500}, n);
    EXPECT_FLOAT_EQ(island.height(0, 16), 0.0f);
    EXPECT_FLOAT_EQ(island.height(32, 32), 0.0f);
}

TEST_F(TerrainRendererTest, AColliderWithHeightsDecidesTheShapeAndAnEmptyOneGetsTheTiles) {
    // The empty collider starts before the renderer fills it: reported once.
    test_support::ExpectLogError empty_collider("TerrainCollider on /Made: heights must hold");
    // The first object has heights on both components, the second on neither. That shows the two
    // directions: a filled collider overrides the renderer, an empty one receives the renderer's
    // heights.
    Engine& e = load(R"({"objects": [
      {"name": "Given", "transform": {"position": [0, 5, 0]}, "components": [
        {"type": "Physics::TerrainCollider", "fields": {"heights": [0, 0.5, 1, 0.5], "columns": 2, "size": [10, 20, 10]}},
        {"type": "Graphics::TerrainRenderer", "fields": {"heights": [1, 1, 1, 1]}}]},
      {"name": "Made", "components": [
        {"type": "Physics::TerrainCollider"},
        {"type": "Graphics::TerrainRenderer", "fields": {"resolution": 17, "size": [200, 30, 200]}}]}]})");
    auto* given = e.find("Given")->get_component<TerrainRenderer>();
    EXPECT_EQ(given->heightfield().columns(), 2);
    // Samples run along x first, then z, so the four values belong to (0,0), (1,0), (0,1) and
    // (1,1). At the far corner 0.5 of the height 20 plus the object's own 5 gives 15; at x = 0 the
    // sample 1 gives 25. The renderer's own list of ones would be level throughout.
    EXPECT_FLOAT_EQ(given->sample_height({10, 0, 10}), 5.0f + 0.5f * 20.0f);
    EXPECT_FLOAT_EQ(given->sample_height({0, 0, 10}), 5.0f + 1.0f * 20.0f);

    auto* made = e.find("Made")->get_component<TerrainRenderer>();
    auto* collider = e.find("Made")->get_component<TerrainCollider>();
    // The collider takes over columns, samples and size together, so physics and drawing describe
    // the same ground.
    EXPECT_EQ(collider->columns, 17);
    EXPECT_EQ(collider->heights, made->heightfield().samples());
    EXPECT_EQ(collider->size, (Vector3{200, 30, 200}));
}

TEST_F(TerrainRendererTest, HeightsOfTheWrongCountAreReportedAndDrawnFlat) {
    // Both log helpers are set up before the scene loads, since the message is expected during the
    // load.
    LogCapture log;
    test_support::ExpectLogError wrong_count("needs that many samples");
    Engine& e =
        load(R"({"objects": [{"name": "T", "components": [{"type": "Graphics::TerrainRenderer",
        "fields": {"heights": [0, 1, 0, 1, 0], "columns": 2}}]}]})");
    // Five samples cannot fill rows of two. The tile still loads, keeps its 2 columns and reads as
    // height 0 in the middle, so a wrong count does not stop the scene.
    auto* t = e.find("T")->get_component<TerrainRenderer>();
    EXPECT_TRUE(log.contains("needs that many samples"));
    EXPECT_EQ(t->heightfield().columns(), 2);
    EXPECT_FLOAT_EQ(t->sample_height({500, 0, 500}), 0.0f);
}

TEST_F(TerrainRendererTest, CoarserLevelsNeverClaimLessErrorAndFarChunksGoCoarse) {
    TerrainRenderer& t = tile();
    ASSERT_EQ(t.chunks_x(), 4);
    for (int lod = 0; lod < TerrainRenderer::max_lod(); ++lod)
        EXPECT_LE(t.chunk_error(1, 1, lod), t.chunk_error(1, 1, lod + 1));
    // Level 0 uses each sample of the chunk, so it cannot differ from the heightfield.
    EXPECT_EQ(t.chunk_error(1, 1, 0), 0.0f);

    const float ppr = 600.0f;
    // Two eyes for the same chunk, one just above its centre and one 20000 units away, pin down
    // both ends of the range of levels.
    Vector3 above = t.chunk_bounds(1, 1).center + Vector3{0, 20, 0};
    Vector3 far = above + Vector3{0, 0, 20000};
    EXPECT_EQ(t.select_lod(1, 1, above, ppr), 0);
    EXPECT_EQ(t.select_lod(1, 1, far, ppr), TerrainRenderer::max_lod());
    // A larger allowed error never asks for more detail.
    Vector3 mid = above + Vector3{0, 0, 900};
    // Kept from before the allowed error is raised, so the two answers differ in that setting
    // alone. The test asks for "not finer" because the level may also stay the same.
    int strict = t.select_lod(1, 1, mid, ppr);
    t.heightmapPixelError = 50.0f;
    EXPECT_GE(t.select_lod(1, 1, mid, ppr), strict);
    // Skipped levels are never drawn, however near.
    t.heightmapMaximumLOD = 2;
    EXPECT_EQ(t.select_lod(1, 1, above, ppr), 2);
}

TEST_F(TerrainRendererTest, TreesAreFullModelsNearBillboardsFarAndBothWhileCrossFading) {
    TerrainRenderer& t = tile();
    Vector3 eye = middle(t);
    // Full models reach as far as the billboard distance plus the fade length, 150 + 50 = 200.
    // Billboards run from 150 to 400, so both lists hold trees between 150 and 200.
    t.treeBillboardDistance = 150.0f;
    t.treeCrossFadeLength = 50.0f;
    t.treeDistance = 400.0f;
    // Above the tile's 400 trees, so the cap has no say until it is lowered to 3 further down.
    t.treeMaximumFullLODCount = 1000;
    std::vector<TerrainRenderer::TreeDraw> full, cards;
    t.select_trees(eye, full, cards);
    ASSERT_FALSE(full.empty());
    ASSERT_FALSE(cards.empty());
    // Tree positions are counted from the tile's corner and need it added before they are compared
    // with the eye.
    auto distance = [&](int i) {
        return Vector3::distance(t.corner() + t.trees()[static_cast<std::size_t>(i)].position, eye);
    };
    for (const auto& d : full) EXPECT_LT(distance(d.index), 200.0f);
    for (const auto& d : cards) {
        EXPECT_GE(distance(d.index), 150.0f);
        EXPECT_LT(distance(d.index), 400.0f);
    }
    // In the cross-fade band a tree shows both ways, the shares adding up.
    bool fading = false;
    // A tree found in both lists is in the fade band, and its two shares must add up to 1 so that
    // it neither thins out nor doubles. The flag makes sure at least one such tree was met;
    // without it the check could pass with nothing compared.
    for (const auto& f : full) {
        for (const auto& c : cards) {
            if (c.index != f.index) continue;
            fading = true;
            EXPECT_NEAR(f.fade + c.fade, 1.0f, 1e-5f);
        }
    }
    EXPECT_TRUE(fading);

    // Only the nearest few are full models; the rest become billboards.
    t.treeMaximumFullLODCount = 3;
    // The same vectors go in again still filled. Exactly 3 entries afterwards means that
    // select_trees replaces their contents instead of adding to them.
    t.select_trees(eye, full, cards);
    EXPECT_EQ(full.size(), 3u);
}

TEST_F(TerrainRendererTest, NothingShowsWithBothDistancesAtZero) {
    TerrainRenderer& t = tile();
    Vector3 eye = middle(t);
    // What a tuning component does when a tile must draw no trees or details.
    t.treeDistance = 0.0f;
    t.detailObjectDistance = 0.0f;
    std::vector<TerrainRenderer::TreeDraw> full, cards;
    std::vector<int> details;
    t.select_trees(eye, full, cards);
    // Neither call may let an object through at distance zero.
    t.select_details(eye, details);
    EXPECT_TRUE(full.empty());
    EXPECT_TRUE(cards.empty());
    EXPECT_TRUE(details.empty());
}

TEST_F(TerrainRendererTest, DetailDensityThinsTheSameObjects) {
    TerrainRenderer& t = tile();
    Vector3 eye = middle(t);
    // Far more than the tile's diagonal of about 1414 units, so distance excludes nothing and
    // density alone decides.
    t.detailObjectDistance = 5000.0f;
    std::vector<int> all, half, none;
    t.select_details(eye, all);
    t.detailObjectDensity = 0.5f;
    t.select_details(eye, half);
    t.detailObjectDensity = 0.0f;
    t.select_details(eye, none);
    EXPECT_EQ(all.size(), t.details().size());
    // Thinning need not hit half exactly: for 300 details the margin accepts 114 to 186.
    EXPECT_NEAR(static_cast<double>(half.size()), 0.5 * static_cast<double>(all.size()),
                0.12 * static_cast<double>(all.size()));
    // The thinned list must be a subset of the full one, so lowering the density removes objects
    // without moving others in. std::includes needs sorted input, which relies on select_details
    // returning its indices in ascending order.
    EXPECT_TRUE(std::includes(all.begin(), all.end(), half.begin(), half.end()));
    EXPECT_TRUE(none.empty());
}

TEST_F(TerrainRendererTest, NeighboursShareTheirBorderHeights) {
    Engine& e = load(R"({"objects": [
      {"name": "West", "components": [{"type": "Graphics::TerrainRenderer",
        "fields": {"size": [300, 50, 300], "resolution": 17, "seed": 1}}]},
      {"name": "East", "transform": {"position": [300, 0, 0]}, "components": [{"type": "Graphics::TerrainRenderer",
        "fields": {"size": [300, 50, 300], "resolution": 17, "seed": 2}}]}]})");
    auto* west = e.find("West")->get_component<TerrainRenderer>();
    auto* east = e.find("East")->get_component<TerrainRenderer>();
    // The gap between the tiles at world x = 300, where the first ends and the second begins.
    auto seam = [&](float z) {
        return std::fabs(west->sample_height({300, 0, z}) - east->sample_height({300, 0, z}));
    };
    float before = 0.0f;
    std::vector<float> own_edge;
    for (int i = 0; i <= 16; ++i) {
        // Steps of 300 / 16 = 18.75 units land exactly on the border samples, so no blending is
        // involved.
        before = std::max(before, seam(i * 300.0f / 16));
        // Column 0 is the side away from the neighbour, recorded before joining to compare with
        // later.
        own_edge.push_back(west->heightfield().height(0, i));
    }
    ASSERT_GT(before, 0.1f);  // two seeds: the tiles do not meet by themselves

    // The arguments stand for the neighbours towards -x, +z, +x and -z, in that order. Both tiles
    // are told about each other.
    west->set_neighbors(nullptr, nullptr, east, nullptr);
    east->set_neighbors(west, nullptr, nullptr, nullptr);
    for (int i = 0; i <= 16; ++i) {
        EXPECT_NEAR(seam(i * 300.0f / 16), 0.0f, 1e-3f) << "sample " << i;
        // The far edge, without a neighbour, keeps its own heights.
        EXPECT_FLOAT_EQ(west->heightfield().height(0, i), own_edge[static_cast<std::size_t>(i)]);
    }
}

TEST_F(TerrainRendererTest, HeightColoursTheGround) {
    // Flat tiles at different heights: the shore's sand, the sea bed, the
    // meadow, the snow above the snow line.
    auto flat = [](const char* name, float sample, float water) {
        // Four equal samples make a level tile, so slope plays no part in its colour. The strong,
        // distinct colours let a single channel show which kind of ground was picked.
        return std::string(R"({"name": ")") + name +
               R"(", "components": [{"type": "Graphics::TerrainRenderer", "fields": {"heights": [)" +
               std::to_string(sample) + "," + std::to_string(sample) + "," +
               std::to_string(sample) + "," + std::to_string(sample) +
               R"(], "columns": 2, "size": [100, 100, 100], "waterLevel": )" +
               std::to_string(water) +
               R"(, "sandColor": "#FFFF00", "seabedColor": "#0000FF", "snowColor": "#FFFFFF",
               "grassColor": "#00FF00", "forestColor": "#00C000", "snowLine": 0.8}}]})";
    };
    // Samples are fractions of a height of 100. The shore lies at 6, just above water at 5; the
    // deep tile at 0, under water at 30; the meadow at 50, between water and the snow line at 80;
    // the peak at 95, above it.
    Engine& e = load(R"({"objects": [)" + flat("Shore", 0.06f, 5) + "," + flat("Deep", 0.0f, 30) +
                     "," + flat("Meadow", 0.5f, 5) + "," + flat("Peak", 0.95f, 5) + "]}");
    auto colour = [&](const char* name) {
        return e.find(name)->get_component<TerrainRenderer>()->colors()[0];
    };
    Color shore = colour("Shore"), deep = colour("Deep"), meadow = colour("Meadow"),
          peak = colour("Peak");
    EXPECT_GT(shore.r, 0.85f);
    EXPECT_LT(shore.b, 0.1f);
    EXPECT_GT(deep.b, 0.85f);
    EXPECT_LT(deep.r, 0.1f);
    // Grass has a green of 1 and forest 0xC0 / 255, about 0.75, so any mix of the two passes.
    EXPECT_GT(meadow.g, 0.7f);
    EXPECT_LT(meadow.r, 0.1f);
    // Snow is white, so the weakest channel must be high as well.
    EXPECT_GT(std::min({peak.r, peak.g, peak.b}), 0.85f);
}

}  // namespace
}  // namespace rt_test

namespace rt_test {
namespace {

// A 2 x 2 map of tiles cut from one noise field, joined to their neighbours.
class TerrainMapTest : public GraphicsTest {
  protected:
    // Builds four tiles of 400 units in an 800 x 800 map. They share seed and map size, and each
    // tile's mapOffset equals its position, so each reads its own part of one field. With joined
    // false the tiles know nothing of each other; falloff is passed on as edgeFalloff.
    Engine& map(bool joined, float falloff = 0.0f) {
        std::string objects;
        const char* names[2][2] = {{"SW", "SE"}, {"NW", "NE"}};
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 2; ++i) {
                if (!objects.empty()) objects += ",";
                objects += std::string(R"({"name": ")") + names[j][i] +
                           R"(", "transform": {"position": [)" + std::to_string(i * 400) + ", 0, " +
                           std::to_string(j * 400) +
                           R"(]}, "components": [{"type": "Graphics::TerrainRenderer", "fields": {
                    "size": [400, 80, 400], "resolution": 65, "seed": 7, "featureSize": 250,
                    "ridges": 0.5, "mapSize": [800, 800], "edgeFalloff": )" +
                           std::to_string(falloff) + R"(, "mapOffset": [)" +
                           std::to_string(i * 400) + ", " + std::to_string(j * 400) + "]}}]}";
            }
        }
        Engine& e = load(R"({"objects": [)" + objects + "]}");
        if (joined) {
            auto t = [&](const char* n) { return e.find(n)->get_component<TerrainRenderer>(); };
            // Each tile names its neighbours in the order -x, +z, +x, -z, with null at the map's
            // rim. Links are set from both sides, so a pair always agrees.
            t("SW")->set_neighbors(nullptr, t("NW"), t("SE"), nullptr);
            t("SE")->set_neighbors(t("SW"), t("NE"), nullptr, nullptr);
            t("NW")->set_neighbors(nullptr, nullptr, t("NE"), t("SW"));
            t("NE")->set_neighbors(t("NW"), nullptr, nullptr, t("SE"));
        }
        return e;
    }
    // Looks the tile up in the running engine, so map() has to come first.
    TerrainRenderer& tile(const char* name) {
        return *engine->find(name)->get_component<TerrainRenderer>();
    }
};

TEST_F(TerrainMapTest, TilesOfOneMapMeetByThemselvesAndSpanItsWholeHeight) {
    map(false);
    // The search starts from the opposite ends, so that any sample narrows it. The extremes 0 and
    // 1 are looked for over the four tiles together, because the heights are stretched over the
    // map and not tile by tile.
    float lo = 1.0f, hi = 0.0f;
    for (const char* n : {"SW", "SE", "NW", "NE"}) {
        auto [a, b] = std::minmax_element(tile(n).heightfield().samples().begin(),
                                          tile(n).heightfield().samples().end());
        lo = std::min(lo, *a);
        hi = std::max(hi, *b);
    }
    EXPECT_FLOAT_EQ(lo, 0.0f);
    EXPECT_FLOAT_EQ(hi, 1.0f);
    const Heightfield& sw = tile("SW").heightfield();
    const Heightfield& se = tile("SE").heightfield();
    const Heightfield& nw = tile("NW").heightfield();
    for (int i = 0; i < 65; ++i) {
        // Column 64 of one tile and column 0 of the next are the same points of the map. The
        // comparison is exact: the tiles are not joined, so equality has to come from the noise
        // itself.
        EXPECT_EQ(sw.sample(64, i), se.sample(0, i)) << "east seam, sample " << i;
        EXPECT_EQ(sw.sample(i, 64), nw.sample(i, 0)) << "north seam, sample " << i;
    }
    // The falloff belongs to the map: its middle stands, its border sinks.
    const float middle = sw.sample(64, 64);
    // The references sw, se and nw end with this engine. The centre height was copied into a plain
    // float first, so it can still be compared with the second map.
    engine.reset();
    map(false, 1.0f);
    EXPECT_FLOAT_EQ(tile("SW").heightfield().sample(64, 64), middle);
    EXPECT_FLOAT_EQ(tile("SW").heightfield().sample(0, 0), 0.0f);
    // This sample lies at map position (800, 200), on the eastern rim, away from the corners.
    EXPECT_FLOAT_EQ(tile("SE").heightfield().sample(64, 32), 0.0f);
}

TEST_F(TerrainMapTest, NeighboursDrawTheirSharedBordersAtOneLevelOfDetail) {
    map(true);
    const char* names[2][2] = {{"SW", "SE"}, {"NW", "NE"}};
    const int n = tile("SW").chunks_x();
    ASSERT_EQ(n, 4);
    // One eye over the map's centre, where the four tiles meet, one inside the north-western tile
    // and one outside the map beyond its south-eastern corner.
    for (Vector3 eye : {Vector3{400, 150, 400}, Vector3{120, 300, 650}, Vector3{900, 60, -200}}) {
        SCOPED_TRACE(::testing::Message() << eye.x << ", " << eye.y << ", " << eye.z);
        auto lod = [&](int gx, int gz) {  // a chunk by its place in the whole map
            // Dividing picks the tile and the remainder its chunk. With 4 chunks a side, place (5,
            // 2) is chunk (1, 2) of the south-eastern tile.
            return tile(names[gz / n][gx / n]).select_lod(gx % n, gz % n, eye, 120.0f);
        };
        int differing = 0;
        for (int a = 0; a < 2 * n; ++a) {
            // Chunks 3 and 4 lie on either side of the seam. Equal levels there mean both tiles
            // use the same border samples, which leaves no crack between them.
            EXPECT_EQ(lod(n - 1, a), lod(n, a)) << "east-west seam, chunk " << a;
            EXPECT_EQ(lod(a, n - 1), lod(a, n)) << "north-south seam, chunk " << a;
            // Counts changes of level between neighbours along x. Without at least one, the seam
            // checks would pass simply because the whole map was drawn at a single level.
            for (int b = 0; b + 1 < 2 * n; ++b) differing += lod(b, a) != lod(b + 1, a);
        }
        EXPECT_GT(differing, 0) << "the levels vary over the map";
    }
}

}  // namespace
}  // namespace rt_test
