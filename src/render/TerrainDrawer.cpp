/*
 * Keeps a GPU copy of each terrain tile and draws its ground and plants from it. Both draw calls
 * go through tile_for, which builds the copy on first use or when the terrain's version changes,
 * and stamps it with the current frame count. end_frame advances that count and frees tiles whose
 * stamp is too old, so it belongs once after each frame's drawing. The selection and instance
 * vectors are scratch space shared by the draw calls: each use refills them, and they stay members
 * to keep their capacity.
 */
#include "render/TerrainDrawer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace render {

using runtime::Color;
using runtime::TerrainMeshBuilder;
using runtime::TerrainRenderer;

namespace {

// A scattered but repeatable turn in radians, from 0 to 6.282, just under a full circle. The
// product wraps in unsigned arithmetic: index 1 gives 2654435761 % 6283 = 204, so 0.204. As it
// depends on the index alone, a plant keeps its turn from frame to frame.
float yaw_of(int index) {
    return static_cast<float>((index * 2654435761u) % 6283u) * 0.001f;
}

}  // namespace

TerrainDrawer::~TerrainDrawer() {
    for (auto& [key, tile] : tiles_) release(tile);
}

// Leaves the tile empty but reusable: with the handles back at 0, a second release does nothing
// and build can fill it again. Needs the GL context current, which also holds for the destructor.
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
    // A new entry has version 0 and no buffers, so the first build relies on the terrain reporting
    // some other version.
    if (t.version != terrain.version()) build(t, terrain);
    t.used = frame_;
    return t;
}

void TerrainDrawer::build(Tile& t, const TerrainRenderer& terrain) {
    release(t);
    const TerrainMeshBuilder::Ground ground = TerrainMeshBuilder::ground(terrain);
    t.chunks_x = ground.chunks_x;
    t.chunks_z = ground.chunks_z;
    t.ranges = ground.ranges;

    using Vertex = TerrainMeshBuilder::GroundVertex;
    glGenVertexArrays(1, &t.vao);
    glBindVertexArray(t.vao);
    glGenBuffers(1, &t.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, t.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ground.vertices.size() * sizeof(Vertex)),
                 ground.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &t.ebo);
    // The element buffer binding is stored in the vertex array, so it must be bound while t.vao
    // is, and stay bound until t.vao is released at the end of the setup.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, t.ebo);
    static_assert(sizeof(GLuint) == sizeof(std::uint32_t));
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(ground.indices.size() * sizeof(GLuint)),
                 ground.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    // Unbound before the plant meshes are made, so that their buffer bindings cannot end up in the
    // ground's vertex array.
    glBindVertexArray(0);

    TerrainMeshBuilder::Plants plants = TerrainMeshBuilder::plants(terrain);
    t.tree = std::make_unique<GpuMesh>(plants.tree);
    t.card = std::make_unique<GpuMesh>(plants.card);
    t.rock = std::make_unique<GpuMesh>(plants.rock);
    t.shrub = std::make_unique<GpuMesh>(plants.shrub);
    // Set last: if a step above throws, the versions still differ and the next draw builds the
    // tile again.
    t.version = terrain.version();
}

// The ground program must already be in use, as the uniforms are set on it directly. Works in
// three passes: collect the visible chunks, choose a level for every chunk, then draw the visible
// ones with or without skirts.
void TerrainDrawer::draw_ground(const TerrainRenderer& terrain, const GlView& view,
                                const Frustum& frustum, ShaderProgram& program, Stats& stats,
                                float covered_below) {
    Tile& t = tile_for(terrain);
    program.set("u_model", runtime::Matrix4x4::translate(terrain.corner()));
    program.set("u_basemap_distance", terrain.basemapDistance);
    glBindVertexArray(t.vao);
    // Levels run from 0 to max_lod() inclusive, hence the extra one.
    const int lods = TerrainRenderer::max_lod() + 1;
    // Nearest chunks first, so the depth test spares the ones they hide.
    visible_.clear();
    for (int cz = 0; cz < t.chunks_z; ++cz) {
        for (int cx = 0; cx < t.chunks_x; ++cx) {
            runtime::Bounds b = terrain.chunk_bounds(cx, cz);
            // The chunk's highest point decides: one that reaches covered_below or rises above it
            // is still drawn.
            if (b.max().y < covered_below || !frustum.sees(b)) continue;
            visible_.push_back({b.sqr_distance(view.position), cz * t.chunks_x + cx});
        }
    }
    // Pairs sort by squared distance first; the chunk number merely settles ties.
    std::sort(visible_.begin(), visible_.end());
    // Levels of every chunk (hidden ones too: a seen chunk's edge may face
    // a hidden neighbour), then skirts only where a neighbour differs.
    levels_.resize(static_cast<std::size_t>(t.chunks_x * t.chunks_z));
    for (int cz = 0; cz < t.chunks_z; ++cz)
        for (int cx = 0; cx < t.chunks_x; ++cx)
            levels_[static_cast<std::size_t>(cz * t.chunks_x + cx)] =
                terrain.select_lod(cx, cz, view.position, view.pixels_per_radian);
    auto level = [&](int cx, int cz, int fallback) {
        // Outside the tile the caller's fallback is returned; the -1 passed below matches no real
        // level, which is what forces skirts along the border.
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
        // Ranges lie by chunk, then level, then plain before skirted, and this must match the
        // order TerrainMeshBuilder writes. With 4 chunks per row and 3 levels, chunk (2, 1) is
        // number 6; at level 1 with skirts it uses range (6 * 3 + 1) * 2 + 1 = 39.
        const TerrainMeshBuilder::Range& r =
            t.ranges[static_cast<std::size_t>((chunk * lods + lod) * 2 + (skirted ? 1 : 0))];
        // OpenGL wants the start as a byte offset, so a range whose first index is 100 starts at
        // byte 400.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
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
    // Instance positions are relative to the tile's corner and u_model moves them into the world;
    // the visibility test below has to add the corner itself.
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
        // The box is centred half way up the plant and sized from its height alone: a height of 10
        // puts the centre 5 above the base.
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
            // Sunk by 0.2 so the foot does not hover over sloping ground. A tint of 0.5 scales red
            // and green by 1.06 and blue by slightly less, about 1.018.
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
    // Cards are drawn from both sides; culling is switched back on for the solid rocks and shrubs
    // that follow.
    glDisable(GL_CULL_FACE);
    t.card->draw_instances(instances_);
    glEnable(GL_CULL_FACE);
    stats.billboards += static_cast<int>(instances_.size());

    terrain.select_details(view.position, details_);
    const auto& details = terrain.details();
    program.set("u_instanced", 1);
    // One selection is filtered twice, as each mesh needs its own instance list: kind 0 draws
    // rocks, kind 1 shrubs, and other kinds are passed over.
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
    // Back to 0 so that the next ordinary model drawn with this program is not treated as
    // instanced.
    program.set("u_instanced", 0);
}

void TerrainDrawer::end_frame() {
    ++frame_;
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        // A tile stamped at frame 10 survives until the count reaches 311. The stamp cannot exceed
        // frame_, so the unsigned subtraction does not wrap.
        if (frame_ - it->second.used > 300) {
            release(it->second);
            it = tiles_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace render
