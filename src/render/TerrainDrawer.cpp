#include "render/TerrainDrawer.h"

#include <algorithm>
#include <cmath>

#include "runtime/graphics/MeshBuilder.h"
#include "runtime/graphics/MeshShape.h"

namespace render {

using runtime::Color;
using runtime::MeshShape;
using runtime::TerrainRenderer;

namespace {

struct GroundVertex {
    float x, y, z, r, g, b, a;
};

runtime::MeshData build_parts(std::initializer_list<MeshShape> parts) {
    runtime::MeshData out;
    for (const MeshShape& p : parts) out.append(p.build(), runtime::Matrix4x4::identity());
    return out;
}

MeshShape part(const char* shape, runtime::Vector3 size, runtime::Vector3 centre, Color color,
               int segments = 7, int rings = 4) {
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
runtime::MeshData tree_model(const Color& trunk, const Color& crown, const Color& top) {
    runtime::MeshData m;
    auto fixed = [](const Color& c) { return Color{c.r, c.g, c.b, 0.0f}; };
    auto ring = [](float radius, float y, int k, int n) {
        float a = 2.0f * runtime::mathf::PI * static_cast<float>(k) / static_cast<float>(n);
        return runtime::Vector3{radius * std::cos(a), y, radius * std::sin(a)};
    };
    const runtime::Vector3 uv{1, 1, 1};
    for (int k = 0; k < 4; ++k) {
        runtime::Vector3 a = ring(0.07f, 0.0f, k, 4), b = ring(0.07f, 0.0f, k + 1, 4);
        runtime::Vector3 c = ring(0.07f, 0.3f, k + 1, 4), d = ring(0.07f, 0.3f, k, 4);
        runtime::MeshBuilder::add_face(m, {a, b, c, d}, {0, 0.15f, 0}, fixed(trunk), uv);
    }
    auto cone = [&](float radius, float y0, float y1, const Color& color, float phase) {
        const int n = 6;
        for (int k = 0; k < n; ++k) {
            runtime::Vector3 a = ring(radius, y0, k, n), b = ring(radius, y0, k + 1, n);
            float tilt = phase * 2.0f * runtime::mathf::PI / n;
            a = {a.x * std::cos(tilt) - a.z * std::sin(tilt), a.y,
                 a.x * std::sin(tilt) + a.z * std::cos(tilt)};
            b = {b.x * std::cos(tilt) - b.z * std::sin(tilt), b.y,
                 b.x * std::sin(tilt) + b.z * std::cos(tilt)};
            runtime::MeshBuilder::add_face(m, {runtime::Vector3{0, y1, 0}, a, b}, {0, y0, 0},
                                           fixed(color), uv);
        }
    };
    cone(0.5f, 0.2f, 0.75f, crown, 0.0f);
    cone(0.36f, 0.55f, 1.0f, top, 0.5f);
    return m;
}

float yaw_of(int index) {
    return static_cast<float>((index * 2654435761u) % 6283u) * 0.001f;
}

}  // namespace

TerrainDrawer::~TerrainDrawer() {
    for (auto& [key, tile] : tiles_) release(tile);
}

void TerrainDrawer::release(Tile& t) {
    if (t.vbo) glDeleteBuffers(1, &t.vbo);
    if (t.ebo) glDeleteBuffers(1, &t.ebo);
    if (t.vao) glDeleteVertexArrays(1, &t.vao);
    t.vao = t.vbo = t.ebo = 0;
    t.tree.reset();
    t.card.reset();
    t.rock.reset();
    t.shrub.reset();
}

TerrainDrawer::Tile& TerrainDrawer::tile_for(const TerrainRenderer& terrain) {
    Tile& t = tiles_[&terrain];
    if (t.version != terrain.version()) build(t, terrain);
    t.used = frame_;
    return t;
}

void TerrainDrawer::build(Tile& t, const TerrainRenderer& terrain) {
    release(t);
    const runtime::Heightfield& f = terrain.heightfield();
    const auto& colors = terrain.colors();
    const int cols = f.columns(), rows = f.rows();

    // Skirts hang below every chunk edge deep enough to hide the largest
    // step between two levels of detail.
    float skirt = 1.0f;
    for (int cz = 0; cz < terrain.chunks_z(); ++cz)
        for (int cx = 0; cx < terrain.chunks_x(); ++cx)
            skirt = std::max(skirt, terrain.chunk_error(cx, cz, TerrainRenderer::max_lod()) + 1.0f);

    // Every chunk has its own vertices (its samples, then the same lowered
    // for the skirts), so each draw touches a small, contiguous range: a
    // software rasteriser shades every vertex between a draw's lowest and
    // highest index.
    std::vector<GroundVertex> vertices;
    std::vector<GLuint> indices;
    t.chunks_x = terrain.chunks_x();
    t.chunks_z = terrain.chunks_z();
    const int lods = TerrainRenderer::max_lod() + 1;
    t.ranges.assign(static_cast<std::size_t>(t.chunks_x * t.chunks_z * lods * 2), Range{0, 0});
    std::vector<int> xs, zs;
    for (int cz = 0; cz < t.chunks_z; ++cz) {
        for (int cx = 0; cx < t.chunks_x; ++cx) {
            int x0 = cx * TerrainRenderer::kChunkCells;
            int x1 = std::min(x0 + TerrainRenderer::kChunkCells, cols - 1);
            int z0 = cz * TerrainRenderer::kChunkCells;
            int z1 = std::min(z0 + TerrainRenderer::kChunkCells, rows - 1);
            const int w = x1 - x0 + 1, h = z1 - z0 + 1;
            const auto base = static_cast<GLuint>(vertices.size());
            const auto lowered = static_cast<GLuint>(w * h);
            for (int pass = 0; pass < 2; ++pass) {
                for (int z = z0; z <= z1; ++z) {
                    for (int x = x0; x <= x1; ++x) {
                        const Color& col = colors[static_cast<std::size_t>(z) * cols + x];
                        float px = static_cast<float>(x) * f.cell_x(),
                              pz = static_cast<float>(z) * f.cell_z();
                        float y = f.height(x, z) - (pass ? skirt : 0.0f);
                        vertices.push_back({px, y, pz, col.r, col.g, col.b, pass ? 0.0f : 1.0f});
                    }
                }
            }
            auto at = [&](int x, int z) {
                return base + static_cast<GLuint>((z - z0) * w + (x - x0));
            };
            for (int lod = 0; lod < lods; ++lod) {
                TerrainRenderer::lod_samples(x0, x1, lod, xs);
                TerrainRenderer::lod_samples(z0, z1, lod, zs);
                // Each level twice: bare, for chunks whose neighbours share
                // their level, and with skirts for the others.
                for (int skirted = 0; skirted < 2; ++skirted) {
                    Range r{static_cast<GLuint>(indices.size()), 0};
                    for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
                        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
                            GLuint a = at(xs[i], zs[j]), b = at(xs[i], zs[j + 1]);
                            GLuint c = at(xs[i + 1], zs[j]), d = at(xs[i + 1], zs[j + 1]);
                            indices.insert(indices.end(), {a, b, c, c, b, d});
                        }
                    }
                    if (skirted) {
                        auto skirt_edge = [&](GLuint p, GLuint q) {
                            indices.insert(indices.end(),
                                           {p, q, p + lowered, p + lowered, q, q + lowered});
                        };
                        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
                            skirt_edge(at(xs[i], z0), at(xs[i + 1], z0));
                            skirt_edge(at(xs[i], z1), at(xs[i + 1], z1));
                        }
                        for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
                            skirt_edge(at(x0, zs[j]), at(x0, zs[j + 1]));
                            skirt_edge(at(x1, zs[j]), at(x1, zs[j + 1]));
                        }
                    }
                    r.count = static_cast<GLsizei>(indices.size() - r.first);
                    t.ranges[static_cast<std::size_t>(((cz * t.chunks_x + cx) * lods + lod) * 2 +
                                                      skirted)] = r;
                }
            }
        }
    }

    glGenVertexArrays(1, &t.vao);
    glBindVertexArray(t.vao);
    glGenBuffers(1, &t.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, t.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GroundVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &t.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, t.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                 indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GroundVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(GroundVertex),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);

    /* PLANTS AND ROCKS: unit models scaled per instance */
    const Color crown = terrain.treeColor;
    const Color crown_top{crown.r * 1.12f, crown.g * 1.12f, crown.b * 1.1f, 1.0f};
    t.tree = std::make_unique<GpuMesh>(tree_model(terrain.trunkColor, crown, crown_top));
    runtime::MeshData card;
    const Color card_crown{crown.r * 0.95f, crown.g * 0.95f, crown.b * 0.95f, 0.0f};
    runtime::MeshBuilder::add_face(card,
                                   {{-0.5f, 0.2f, 0.0f}, {0.5f, 0.2f, 0.0f}, {0.0f, 1.0f, 0.0f}},
                                   {0.0f, 0.6f, -1.0f}, card_crown, {1, 1, 1});
    const Color trunk{terrain.trunkColor.r, terrain.trunkColor.g, terrain.trunkColor.b, 0.0f};
    runtime::MeshBuilder::add_face(
        card,
        {{-0.06f, 0.0f, 0.0f}, {0.06f, 0.0f, 0.0f}, {0.06f, 0.2f, 0.0f}, {-0.06f, 0.2f, 0.0f}},
        {0.0f, 0.1f, -1.0f}, trunk, {1, 1, 1});
    t.card = std::make_unique<GpuMesh>(card);
    t.rock = std::make_unique<GpuMesh>(build_parts(
        {part("sphere", {1.0f, 0.55f, 0.9f}, {0.0f, 0.15f, 0.0f}, terrain.detailColor, 5, 3)}));
    const Color g = terrain.grassColor;
    t.shrub = std::make_unique<GpuMesh>(
        build_parts({part("sphere", {1.0f, 0.7f, 1.0f}, {0.0f, 0.3f, 0.0f},
                          {g.r * 0.75f, g.g * 0.8f, g.b * 0.7f, 1.0f}, 5, 3)}));
    t.version = terrain.version();
}

void TerrainDrawer::draw_ground(const TerrainRenderer& terrain, const GlView& view,
                                const Frustum& frustum, ShaderProgram& program, Stats& stats,
                                float covered_below) {
    Tile& t = tile_for(terrain);
    program.set("u_model", runtime::Matrix4x4::translate(terrain.corner()));
    program.set("u_basemap_distance", terrain.basemapDistance);
    glBindVertexArray(t.vao);
    const int lods = TerrainRenderer::max_lod() + 1;
    // Nearest chunks first, so the depth test spares the ones they hide.
    visible_.clear();
    for (int cz = 0; cz < t.chunks_z; ++cz) {
        for (int cx = 0; cx < t.chunks_x; ++cx) {
            runtime::Bounds b = terrain.chunk_bounds(cx, cz);
            if (b.max().y < covered_below || !frustum.sees(b)) continue;
            visible_.push_back({b.sqr_distance(view.position), cz * t.chunks_x + cx});
        }
    }
    std::sort(visible_.begin(), visible_.end());
    // Levels of every chunk (hidden ones too: a seen chunk's edge may face
    // a hidden neighbour), then skirts only where a neighbour differs.
    levels_.resize(static_cast<std::size_t>(t.chunks_x * t.chunks_z));
    for (int cz = 0; cz < t.chunks_z; ++cz)
        for (int cx = 0; cx < t.chunks_x; ++cx)
            levels_[static_cast<std::size_t>(cz * t.chunks_x + cx)] =
                terrain.select_lod(cx, cz, view.position, view.pixels_per_radian);
    auto level = [&](int cx, int cz, int fallback) {
        if (cx < 0 || cz < 0 || cx >= t.chunks_x || cz >= t.chunks_z) return fallback;
        return levels_[static_cast<std::size_t>(cz * t.chunks_x + cx)];
    };
    for (const auto& [d2, chunk] : visible_) {
        int cx = chunk % t.chunks_x, cz = chunk / t.chunks_x;
        int lod = levels_[static_cast<std::size_t>(chunk)];
        // The tile's own border always hangs a skirt: the neighbour tile
        // (or the open edge) may differ.
        bool skirted = level(cx - 1, cz, -1) != lod || level(cx + 1, cz, -1) != lod ||
                       level(cx, cz - 1, -1) != lod || level(cx, cz + 1, -1) != lod;
        const Range& r =
            t.ranges[static_cast<std::size_t>((chunk * lods + lod) * 2 + (skirted ? 1 : 0))];
        glDrawElements(GL_TRIANGLES, r.count, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::size_t>(r.first) * sizeof(GLuint)));
        ++stats.chunks;
        stats.triangles += r.count / 3;
    }
}

void TerrainDrawer::draw_plants(const TerrainRenderer& terrain, const GlView& view,
                                const Frustum& frustum, ShaderProgram& program, Stats& stats) {
    Tile& t = tile_for(terrain);
    const runtime::Vector3 corner = terrain.corner();
    const auto& trees = terrain.trees();
    program.set("u_model", runtime::Matrix4x4::translate(corner));
    static const float identity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    program.set_mat3("u_normal_matrix", identity3);
    program.set("u_color", Color::white());
    program.set("u_emissive", runtime::Vector3::zero());
    program.set("u_specular", 0.03f);
    program.set("u_unlit", 0);
    program.set("u_has_texture", 0);

    terrain.select_trees(view.position, full_, cards_);
    auto visible = [&](const runtime::Vector3& base, float height) {
        runtime::Vector3 c = corner + base + runtime::Vector3{0.0f, height * 0.5f, 0.0f};
        return frustum.sees(
            runtime::Bounds{c, runtime::Vector3{height * 0.4f, height * 0.5f, height * 0.4f}});
    };
    auto instances_of = [&](const std::vector<TerrainRenderer::TreeDraw>& picks) {
        instances_.clear();
        for (const auto& pick : picks) {
            const auto& tree = trees[static_cast<std::size_t>(pick.index)];
            if (!visible(tree.position, tree.height)) continue;
            float tint = 1.0f + tree.tint * 0.12f;
            instances_.push_back({tree.position.x, tree.position.y - 0.2f, tree.position.z,
                                  yaw_of(pick.index), tree.width, tree.height, tree.width,
                                  pick.fade, tint, tint, tint * 0.96f, 1.0f});
        }
    };
    instances_of(full_);
    program.set("u_instanced", 1);
    t.tree->draw_instances(instances_);
    stats.trees += static_cast<int>(instances_.size());

    instances_of(cards_);
    program.set("u_instanced", 2);
    glDisable(GL_CULL_FACE);
    t.card->draw_instances(instances_);
    glEnable(GL_CULL_FACE);
    stats.billboards += static_cast<int>(instances_.size());

    terrain.select_details(view.position, details_);
    const auto& details = terrain.details();
    program.set("u_instanced", 1);
    for (int kind = 0; kind < 2; ++kind) {
        instances_.clear();
        for (int index : details_) {
            const auto& d = details[static_cast<std::size_t>(index)];
            if (d.kind != kind || !visible(d.position, d.size)) continue;
            float tint = 1.0f + d.tint * 0.1f;
            instances_.push_back({d.position.x, d.position.y - 0.05f, d.position.z, yaw_of(index),
                                  d.size, d.size, d.size, 1.0f, tint, tint, tint, 1.0f});
        }
        (kind == 0 ? t.rock : t.shrub)->draw_instances(instances_);
        stats.details += static_cast<int>(instances_.size());
    }
    program.set("u_instanced", 0);
}

void TerrainDrawer::end_frame() {
    ++frame_;
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        if (frame_ - it->second.used > 300) {
            release(it->second);
            it = tiles_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace render
