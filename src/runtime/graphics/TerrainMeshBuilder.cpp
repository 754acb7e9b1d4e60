/*
 * Builds the geometry for a terrain: chunked ground at several levels of detail, and small models
 * for its trees, rocks and shrubs. ground() writes one vertex block per chunk, then a run of
 * indices for each level with and without skirts, and files each run in a table that
 * Ground::range() reads back by the same formula. plants() puts its models together from the
 * terrain's colours with the helpers in the unnamed namespace. Both return fresh data and keep
 * nothing between calls.
 */
#include "runtime/graphics/TerrainMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "runtime/graphics/MeshBuilder.h"
#include "runtime/graphics/MeshShape.h"
#include "runtime/graphics/TerrainRenderer.h"

namespace runtime {

namespace {

// build() already places each part in the object's frame, so the parts are joined under the
// identity matrix. An unknown shape name throws from here.
MeshData build_parts(std::initializer_list<MeshShape> parts) {
    MeshData out;
    for (const MeshShape& p : parts) out.append(p.build(), Matrix4x4::identity());
    return out;
}

MeshShape part(const char* shape, Vector3 size, Vector3 centre, Color color, int segments = 7,
               int rings = 4) {
    MeshShape s;
    s.shape = shape;
    s.size = size;
    s.center = centre;
    s.color = color;
    s.painted = false;
    s.segments = segments;
    s.rings = rings;
    return s;
}

// A fir: a trunk and two stacked crowns, without the faces nobody sees
// (caps inside or under it), as few triangles as the look allows.
MeshData tree_model(const Color& trunk, const Color& crown, const Color& top) {
    MeshData m;
    auto fixed = [](const Color& c) { return Color{c.r, c.g, c.b, 0.0f}; };
    auto ring = [](float radius, float y, int k, int n) {
        // k may equal n, which comes back round to the start and closes the last face without a
        // special case.
        float a = 2.0f * mathf::PI * static_cast<float>(k) / static_cast<float>(n);
        return Vector3{radius * std::cos(a), y, radius * std::sin(a)};
    };
    const Vector3 uv{1, 1, 1};
    // Four sides with open ends. The trunk reaches y = 0.3 while the lower crown starts at 0.2, so
    // the open top ends inside the crown.
    for (int k = 0; k < 4; ++k) {
        Vector3 a = ring(0.07f, 0.0f, k, 4), b = ring(0.07f, 0.0f, k + 1, 4);
        Vector3 c = ring(0.07f, 0.3f, k + 1, 4), d = ring(0.07f, 0.3f, k, 4);
        MeshBuilder::add_face(m, {a, b, c, d}, {0, 0.15f, 0}, fixed(trunk), uv);
    }
    auto cone = [&](float radius, float y0, float y1, const Color& color, float phase) {
        const int n = 6;
        for (int k = 0; k < n; ++k) {
            Vector3 a = ring(radius, y0, k, n), b = ring(radius, y0, k + 1, n);
            // phase counts in facets: one of six spans 60 degrees, so 0.5 turns the ring by 30.
            float tilt = phase * 2.0f * mathf::PI / n;
            a = {a.x * std::cos(tilt) - a.z * std::sin(tilt), a.y,
                 a.x * std::sin(tilt) + a.z * std::cos(tilt)};
            b = {b.x * std::cos(tilt) - b.z * std::sin(tilt), b.y,
                 b.x * std::sin(tilt) + b.z * std::cos(tilt)};
            MeshBuilder::add_face(m, {Vector3{0, y1, 0}, a, b}, {0, y0, 0}, fixed(color), uv);
        }
    };
    cone(0.5f, 0.2f, 0.75f, crown, 0.0f);
    // Starts at 0.55, below the first crown's tip at 0.75, so the two overlap. The half-facet turn
    // sets its corners between those of the crown beneath.
    cone(0.36f, 0.55f, 1.0f, top, 0.5f);
    return m;
}

}  // namespace

const TerrainMeshBuilder::Range& TerrainMeshBuilder::Ground::range(int chunk, int lod,
                                                                   bool skirted) const {
    const int lods = TerrainRenderer::max_lod() + 1;
    // Each level of each chunk has two entries, plain then skirted. With three levels, chunk 2 at
    // level 1 with a skirt is (2 * 3 + 1) * 2 + 1 = 15. chunk is cz * chunks_x + cx.
    return ranges[static_cast<std::size_t>((chunk * lods + lod) * 2 + (skirted ? 1 : 0))];
}

TerrainMeshBuilder::Ground TerrainMeshBuilder::ground(const TerrainRenderer& terrain) {
    const Heightfield& f = terrain.heightfield();
    const auto& colors = terrain.colors();
    const int cols = f.columns(), rows = f.rows();
    Ground g;

    // Skirts hang below every chunk edge deep enough to hide the largest
    // step between two levels of detail.
    g.skirt_depth = 1.0f;
    // One depth serves the whole terrain: the largest error at the coarsest level plus 1, so 2.5
    // gives 3.5. It must be final before the vertices are written, as the lowered ones use it.
    for (int cz = 0; cz < terrain.chunks_z(); ++cz)
        for (int cx = 0; cx < terrain.chunks_x(); ++cx)
            g.skirt_depth = std::max(
                g.skirt_depth, terrain.chunk_error(cx, cz, TerrainRenderer::max_lod()) + 1.0f);

    g.chunks_x = terrain.chunks_x();
    g.chunks_z = terrain.chunks_z();
    const int lods = TerrainRenderer::max_lod() + 1;
    g.ranges.assign(static_cast<std::size_t>(g.chunks_x * g.chunks_z * lods * 2), Range{});
    std::vector<int> xs, zs;
    for (int cz = 0; cz < g.chunks_z; ++cz) {
        for (int cx = 0; cx < g.chunks_x; ++cx) {
            int x0 = cx * TerrainRenderer::kChunkCells;
            // The end sample is also the next chunk's first, so border vertices exist in both
            // chunks. With 32 cells to a chunk, 41 samples would split into 0..32 and 32..40, the
            // second cut short by the cap.
            int x1 = std::min(x0 + TerrainRenderer::kChunkCells, cols - 1);
            int z0 = cz * TerrainRenderer::kChunkCells;
            int z1 = std::min(z0 + TerrainRenderer::kChunkCells, rows - 1);
            const int w = x1 - x0 + 1, h = z1 - z0 + 1;
            const auto base = static_cast<std::uint32_t>(g.vertices.size());
            const auto lowered = static_cast<std::uint32_t>(w * h);
            // Pass 0 writes the surface and pass 1 the same grid lowered by skirt_depth. A
            // vertex's lower twin is therefore w * h indices further on, and skirt_edge depends on
            // that order.
            for (int pass = 0; pass < 2; ++pass) {
                for (int z = z0; z <= z1; ++z) {
                    for (int x = x0; x <= x1; ++x) {
                        const Color& col = colors[static_cast<std::size_t>(z) * cols + x];
                        float px = static_cast<float>(x) * f.cell_x(),
                              pz = static_cast<float>(z) * f.cell_z();
                        float y = f.height(x, z) - (pass ? g.skirt_depth : 0.0f);
                        g.vertices.push_back({px, y, pz, col.r, col.g, col.b, pass ? 0.0f : 1.0f});
                    }
                }
            }
            auto at = [&](int x, int z) {
                return base + static_cast<std::uint32_t>((z - z0) * w + (x - x0));
            };
            for (int lod = 0; lod < lods; ++lod) {
                TerrainRenderer::lod_samples(x0, x1, lod, xs);
                TerrainRenderer::lod_samples(z0, z1, lod, zs);
                // The skirted run repeats the surface triangles before adding the skirt, so one
                // range covers both. With 5 samples a side, the plain run has 4 * 4 * 6 = 96
                // indices and the skirted one 192. Both use the chunk's same vertices.
                for (int skirted = 0; skirted < 2; ++skirted) {
                    Range r{static_cast<std::uint32_t>(g.indices.size()), 0};
                    for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
                        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
                            std::uint32_t a = at(xs[i], zs[j]), b = at(xs[i], zs[j + 1]);
                            std::uint32_t c = at(xs[i + 1], zs[j]), d = at(xs[i + 1], zs[j + 1]);
                            // Splits the cell along b-c; by the right-hand rule both triangles
                            // have normals towards +y.
                            g.indices.insert(g.indices.end(), {a, b, c, c, b, d});
                        }
                    }
                    if (skirted) {
                        auto skirt_edge = [&](std::uint32_t p, std::uint32_t q) {
                            g.indices.insert(g.indices.end(),
                                             {p, q, p + lowered, p + lowered, q, q + lowered});
                        };
                        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
                            // Walks the same samples as the surface, so the skirt's top edge meets
                            // the chunk's edge vertex for vertex at each level.
                            skirt_edge(at(xs[i], z0), at(xs[i + 1], z0));
                            skirt_edge(at(xs[i], z1), at(xs[i + 1], z1));
                        }
                        for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
                            skirt_edge(at(x0, zs[j]), at(x0, zs[j + 1]));
                            skirt_edge(at(x1, zs[j]), at(x1, zs[j + 1]));
                        }
                    }
                    r.count = static_cast<std::uint32_t>(g.indices.size() - r.first);
                    // Must stay the same formula as in Ground::range().
                    g.ranges[static_cast<std::size_t>(((cz * g.chunks_x + cx) * lods + lod) * 2 +
                                                      skirted)] = r;
                }
            }
        }
    }
    return g;
}

TerrainMeshBuilder::Plants TerrainMeshBuilder::plants(const TerrainRenderer& terrain) {
    Plants p;
    const Color crown = terrain.treeColor;
    const Color crown_top{crown.r * 1.12f, crown.g * 1.12f, crown.b * 1.1f, 1.0f};
    p.tree = tree_model(terrain.trunkColor, crown, crown_top);
    const Color card_crown{crown.r * 0.95f, crown.g * 0.95f, crown.b * 0.95f, 0.0f};
    // The card repeats the tree's outline in the plane z = 0, a crown one unit wide from y = 0.2
    // to 1 above a narrow trunk, with two faces in place of the model's sixteen.
    MeshBuilder::add_face(p.card, {{-0.5f, 0.2f, 0.0f}, {0.5f, 0.2f, 0.0f}, {0.0f, 1.0f, 0.0f}},
                          {0.0f, 0.6f, -1.0f}, card_crown, {1, 1, 1});
    const Color trunk{terrain.trunkColor.r, terrain.trunkColor.g, terrain.trunkColor.b, 0.0f};
    MeshBuilder::add_face(
        p.card,
        {{-0.06f, 0.0f, 0.0f}, {0.06f, 0.0f, 0.0f}, {0.06f, 0.2f, 0.0f}, {-0.06f, 0.2f, 0.0f}},
        {0.0f, 0.1f, -1.0f}, trunk, {1, 1, 1});
    // Uses fewer segments and rings than part()'s defaults. The centre at 0.15 is less than half
    // the height of 0.55, which sinks the underside below y = 0.
    p.rock = build_parts(
        {part("sphere", {1.0f, 0.55f, 0.9f}, {0.0f, 0.15f, 0.0f}, terrain.detailColor, 5, 3)});
    const Color g = terrain.grassColor;
    // Darker than the grass and slightly greener, since green is scaled by 0.8 against 0.75 for
    // red and 0.7 for blue.
    p.shrub = build_parts({part("sphere", {1.0f, 0.7f, 1.0f}, {0.0f, 0.3f, 0.0f},
                                {g.r * 0.75f, g.g * 0.8f, g.b * 0.7f, 1.0f}, 5, 3)});
    return p;
}

}  // namespace runtime
