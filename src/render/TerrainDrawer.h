#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "render/Frustum.h"
#include "render/GlFrame.h"
#include "render/GpuMesh.h"
#include "render/SceneLighting.h"
#include "render/ShaderProgram.h"
#include "runtime/graphics/TerrainMeshBuilder.h"
#include "runtime/graphics/TerrainRenderer.h"

namespace render {

// Draws terrain tiles: each chunk at the level of detail its distance allows
// (skirts hide the steps between levels), then the trees as instanced models
// near and camera-facing cards far, then the detail objects.
class TerrainDrawer {
  public:
    struct Stats {
        int chunks = 0;
        int triangles = 0;
        int trees = 0;
        int billboards = 0;
        int details = 0;
    };

    TerrainDrawer() = default;
    ~TerrainDrawer();
    TerrainDrawer(const TerrainDrawer&) = delete;
    TerrainDrawer& operator=(const TerrainDrawer&) = delete;

    // Chunks wholly below `covered_below` (under a nearly opaque sea) are
    // skipped.
    void draw_ground(const runtime::TerrainRenderer& terrain, const GlView& view,
                     const Frustum& frustum, ShaderProgram& program, Stats& stats,
                     float covered_below = -1e30f);
    // With the mesh program in use and its lighting set.
    void draw_plants(const runtime::TerrainRenderer& terrain, const GlView& view,
                     const Frustum& frustum, ShaderProgram& program, Stats& stats);
    // Drops tiles that were not drawn for a while.
    void end_frame();

  private:
    // The GPU copy of a tile's meshes (made by runtime::TerrainMeshBuilder).
    struct Tile {
        std::uint64_t version = 0;
        GLuint vao = 0, vbo = 0, ebo = 0;
        int chunks_x = 0, chunks_z = 0;
        std::vector<runtime::TerrainMeshBuilder::Range> ranges;  // (chunk, lod, with skirts)
        std::unique_ptr<GpuMesh> tree, card, rock, shrub;
        std::uint64_t used = 0;
    };
    Tile& tile_for(const runtime::TerrainRenderer& terrain);
    void build(Tile& tile, const runtime::TerrainRenderer& terrain);
    static void release(Tile& tile);

    std::unordered_map<const runtime::TerrainRenderer*, Tile> tiles_;
    std::vector<runtime::TerrainRenderer::TreeDraw> full_, cards_;
    std::vector<int> details_;
    std::vector<std::pair<float, int>> visible_;  // (distance², chunk)
    std::vector<int> levels_;
    std::vector<MeshInstance> instances_;
    std::uint64_t frame_ = 0;
};

}  // namespace render
