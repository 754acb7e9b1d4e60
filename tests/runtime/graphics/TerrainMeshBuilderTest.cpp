/*
 * Checks the vertex and index data built from a terrain tile, and the plant models that go with
 * it. The fixture's tile does not divide evenly into chunks, so the narrow last row and column are
 * covered too. One test walks the index ranges in their storage order and derives each expected
 * size from the samples a level keeps. The next compares vertices with the heightfield and colours
 * they came from, and the last looks at the plants' size and colour.
 */
#include <algorithm>

#include "GraphicsTestSupport.h"
#include "runtime/graphics/TerrainMeshBuilder.h"
#include "runtime/graphics/TerrainRenderer.h"

namespace rt_test {
namespace {

using Builder = TerrainMeshBuilder;

class TerrainMeshBuilderTest : public GraphicsTest {
  protected:
    // 40 samples a side: two whole chunks of 16 cells and a narrow one of 7.
    TerrainRenderer& tile() {
        // 40 samples over 390 units give 39 cells of 10 units, which keeps the expected positions
        // easy to work out.
        Engine& e = load(
            R"({"objects": [{"name": "Tile", "components": [{"type": "Graphics::TerrainRenderer",
            "fields": {"size": [390, 120, 390], "resolution": 40, "seed": 5, "featureSize": 150}}]}]})");
        return *e.find("Tile")->get_component<TerrainRenderer>();
    }
    // Takes a vertex number, as stored in the index list, not a place in that list.
    static Vector3 at(const Builder::Ground& g, std::uint32_t i) {
        const auto& v = g.vertices[i];
        return {v.x, v.y, v.z};
    }
};

TEST_F(TerrainMeshBuilderTest, EveryChunkHasEveryLevelBareAndWithSkirts) {
    const TerrainRenderer& t = tile();
    const Builder::Ground g = Builder::ground(t);
    ASSERT_EQ(g.chunks_x, 3);
    ASSERT_EQ(g.chunks_z, 3);
    const int lods = TerrainRenderer::max_lod() + 1;
    // One range for each chunk, level and choice of bare or skirted.
    ASSERT_EQ(g.ranges.size(), static_cast<std::size_t>(3 * 3 * lods * 2));

    std::uint32_t next = 0;  // the ranges follow one another through the index list
    std::vector<int> xs, zs;
    for (int cz = 0; cz < 3; ++cz) {
        for (int cx = 0; cx < 3; ++cx) {
            // The last chunk is cut at sample 39: for cx = 2 it runs from 32 to 39, 7 cells
            // instead of 16.
            const int x0 = cx * 16, x1 = std::min(x0 + 16, 39);
            const int z0 = cz * 16, z1 = std::min(z0 + 16, 39);
            for (int lod = 0; lod < lods; ++lod) {
                TerrainRenderer::lod_samples(x0, x1, lod, xs);
                TerrainRenderer::lod_samples(z0, z1, lod, zs);
                // A full chunk at level 0 keeps 17 samples a side: 256 quads, or 1536 indices. Its
                // rim has 64 edges, and a skirt quad below each adds 384 more.
                const std::uint32_t quads = (xs.size() - 1) * (zs.size() - 1);
                const std::uint32_t edges = 2 * ((xs.size() - 1) + (zs.size() - 1));
                for (const bool skirted : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "chunk " << cx << "," << cz << " lod " << lod
                                                    << (skirted ? " skirted" : ""));
                    // Chunks are numbered row by row, x first. The loops visit chunks, levels and
                    // skirts in storage order, which next depends on: each range must begin where
                    // the previous one ended.
                    const Builder::Range& r = g.range(cz * 3 + cx, lod, skirted);
                    EXPECT_EQ(r.first, next);
                    next = r.first + r.count;
                    EXPECT_EQ(r.count, 6 * quads + (skirted ? 6 * edges : 0));
                    // Each draw touches only its own chunk's vertices.
                    for (std::uint32_t k = r.first; k < r.first + r.count; ++k) {
                        // A cell is 10 units wide, so sample numbers times 10 bound the chunk; the
                        // small margin absorbs rounding.
                        const Vector3 p = at(g, g.indices[k]);
                        EXPECT_GE(p.x, x0 * 10.0f - 1e-3f);
                        EXPECT_LE(p.x, x1 * 10.0f + 1e-3f);
                        EXPECT_GE(p.z, z0 * 10.0f - 1e-3f);
                        EXPECT_LE(p.z, z1 * 10.0f + 1e-3f);
                    }
                    // The ground faces up.
                    for (std::uint32_t k = r.first; k < r.first + 6 * quads; k += 3) {
                        // The surface comes first in both kinds of range, so this loop stops after
                        // 6 indices per quad. Skirt triangles hang straight down and would have no
                        // upward part to test.
                        const Vector3 a = at(g, g.indices[k]), b = at(g, g.indices[k + 1]),
                                      c = at(g, g.indices[k + 2]);
                        EXPECT_GT(Vector3::cross(b - a, c - a).y, 0.0f);
                    }
                }
            }
            // Level 0 draws every cell, the last level one quad.
            EXPECT_EQ(g.range(cz * 3 + cx, 0, false).count,
                      static_cast<std::uint32_t>(6 * (x1 - x0) * (z1 - z0)));
            EXPECT_EQ(g.range(cz * 3 + cx, lods - 1, false).count, 6u);
        }
    }
    // Together the ranges use up the index list, with no gap, overlap or leftover.
    EXPECT_EQ(next, g.indices.size());
}

// Neighbouring chunks each store their common border samples, so a side counts 17 + 17 + 8 = 42
// instead of 40. Doubled for the skirts, that makes 2 x 42 x 42 = 3528 vertices.
TEST_F(TerrainMeshBuilderTest, VerticesCarryTheHeightsColoursAndSkirts) {
    const TerrainRenderer& t = tile();
    const Builder::Ground g = Builder::ground(t);
    const Heightfield& f = t.heightfield();
    // Each chunk: its samples, then the same lowered into skirts.
    EXPECT_EQ(g.vertices.size(), static_cast<std::size_t>(2 * (17 + 17 + 8) * (17 + 17 + 8)));
    float worst = 0.0f;
    for (int cz = 0; cz < 3; ++cz)
        for (int cx = 0; cx < 3; ++cx)
            worst = std::max(worst, t.chunk_error(cx, cz, TerrainRenderer::max_lod()));
    // The depth exceeds the largest error of the coarsest level by one unit, so a skirt reaches
    // below the gap that two different levels can leave between chunks.
    EXPECT_FLOAT_EQ(g.skirt_depth, std::max(1.0f, worst + 1.0f));

    // The first chunk: 17 x 17 samples from the corner.
    for (int z = 0; z <= 16; ++z) {
        for (int x = 0; x <= 16; ++x) {
            // Vertices are numbered within the chunk, 17 to a row, with the skirt copies 289
            // places further on. Colours are numbered over the whole tile, 40 to a row. For x = z
            // = 16 that means vertex 288, skirt vertex 577 and colour 656.
            const auto& ground = g.vertices[static_cast<std::size_t>(z * 17 + x)];
            const auto& skirt = g.vertices[static_cast<std::size_t>(17 * 17 + z * 17 + x)];
            const Color& c = t.colors()[static_cast<std::size_t>(z * 40 + x)];
            EXPECT_FLOAT_EQ(ground.x, x * f.cell_x());
            EXPECT_FLOAT_EQ(ground.z, z * f.cell_z());
            EXPECT_FLOAT_EQ(ground.y, f.height(x, z));
            EXPECT_EQ((Color{ground.r, ground.g, ground.b, 1.0f}), (Color{c.r, c.g, c.b, 1.0f}));
            // Alpha tells the two apart: 1 on the ground, 0 on the lowered copy.
            EXPECT_FLOAT_EQ(ground.a, 1.0f);
            EXPECT_FLOAT_EQ(skirt.y, ground.y - g.skirt_depth);
            EXPECT_FLOAT_EQ(skirt.a, 0.0f);
        }
    }
}

TEST_F(TerrainMeshBuilderTest, PlantModelsAreUnitSizedInTheirOwnColours) {
    TerrainRenderer& t = tile();
    // Set before the models are built, because the colour goes into their vertices.
    t.treeColor = {0.2f, 0.5f, 0.1f, 1.0f};
    const Builder::Plants p = Builder::plants(t);
    for (const MeshData* m : {&p.tree, &p.card, &p.rock, &p.shrub}) {
        EXPECT_TRUE(m->valid());
        EXPECT_FALSE(m->empty());
        // No paint: the material never tints them.
        for (const Color& c : m->colors) EXPECT_FLOAT_EQ(c.a, 0.0f);
    }
    // A unit model stands on y = 0, is 1 high and reaches at most 0.5 sideways in x, so a plant's
    // own size can serve as its scale.
    const Bounds tree = p.tree.bounds();
    EXPECT_NEAR(tree.min().y, 0.0f, 1e-5f);
    EXPECT_NEAR(tree.max().y, 1.0f, 1e-5f);
    EXPECT_LE(tree.max().x, 0.5f + 1e-5f);
    // The last vertex belongs to the top crown, whose green is 1.12 times the tree colour: 0.5
    // becomes 0.56.
    EXPECT_NEAR(p.tree.colors.back().g, 0.5f * 1.12f, 1e-5f);  // the lighter top crown
    // The far card is flat, as tall as the tree.
    EXPECT_NEAR(p.card.bounds().extents.z, 0.0f, 1e-6f);
    EXPECT_NEAR(p.card.bounds().max().y, 1.0f, 1e-5f);
    EXPECT_LE(p.tree.triangle_count(), 40u);
}

}  // namespace
}  // namespace rt_test
