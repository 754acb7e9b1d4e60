#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "render/EffectDrawer.h"
#include "render/GlFrame.h"
#include "render/GpuMesh.h"
#include "render/SceneLighting.h"
#include "render/ShaderProgram.h"
#include "render/TerrainDrawer.h"
#include "render/TextureCache.h"

namespace runtime {
class Engine;
struct MeshData;
class MeshRenderer;
class WaterPlane;
}  // namespace runtime

namespace render {

// Draws the 3D view of the engine's graphics world into the bound
// framebuffer: sky, opaque models, terrain with its plants, the sea,
// transparent models and the effects.
class SceneRenderer {
  public:
    struct Stats {
        int meshes = 0;
        int culled = 0;
        int triangles = 0;
        TerrainDrawer::Stats terrain;
        EffectDrawer::Stats effects;
    };

    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    struct Viewport {
        int x, y, width, height;
    };
    // Once a frame, before the cameras are drawn.
    void begin_frame();
    // One camera's view into its part of the bound framebuffer.
    void render(runtime::Engine& engine, const GlView& view, const Viewport& viewport, double time);
    const Stats& stats() const { return stats_; }
    TextureCache& textures() { return textures_; }

  private:
    GpuMesh& gpu_mesh(const std::shared_ptr<const runtime::MeshData>& data);
    void draw_mesh(const runtime::MeshRenderer& renderer);
    void draw_sky(const GlView& view, double time);
    void draw_water(const runtime::WaterPlane& water, double time);

    std::unique_ptr<ShaderProgram> mesh_, terrain_, sky_, water_, effect_;
    struct CachedMesh {
        std::weak_ptr<const runtime::MeshData> data;
        std::unique_ptr<GpuMesh> gpu;
    };
    std::unordered_map<const runtime::MeshData*, CachedMesh> meshes_;
    TextureCache textures_;
    TerrainDrawer terrain_drawer_;
    std::unique_ptr<EffectDrawer> effects_;
    SceneLighting lighting_;
    GLuint empty_vao_ = 0;
    GLuint water_vao_ = 0, water_vbo_ = 0;
    std::vector<const runtime::MeshRenderer*> transparent_;
    std::uint64_t frame_ = 0;
    Stats stats_;
};

}  // namespace render
