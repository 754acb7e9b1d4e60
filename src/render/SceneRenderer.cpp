/*
 * Draws one view of the scene in a fixed order: opaque models, terrain, sky, sea, transparent
 * models, effects. A single walk over the renderers draws the opaque models at once and queues the
 * rest for their passes. begin_frame() comes before the frame's render() calls, whose counts add
 * up in stats_. Passes share GL state, so each puts back the depth mask, culling and winding it
 * changes.
 */
#include "render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "render/Frustum.h"
#include "render/Shaders.h"
#include "runtime/Engine.h"
#include "runtime/graphics/GraphicsWorld.h"
#include "runtime/graphics/LineRenderer.h"
#include "runtime/graphics/MeshRenderer.h"
#include "runtime/graphics/ParticleSystem.h"
#include "runtime/graphics/TerrainRenderer.h"
#include "runtime/graphics/TrailRenderer.h"
#include "runtime/graphics/WaterPlane.h"

namespace render {

using runtime::Renderer;

namespace {

std::unique_ptr<ShaderProgram> build(const ShaderSource& s) {
    return std::make_unique<ShaderProgram>(s.name, s.vertex.c_str(), s.fragment.c_str());
}

// The upper 3x3 of the inverse transpose, column by column.
void normal_matrix(const runtime::Matrix4x4& model, float out[9]) {
    // The inverse transpose keeps normals perpendicular under uneven scaling: a scale of (2, 1, 1)
    // halves a normal's x instead of doubling it. Row 1 of column 2 lands in out[7].
    runtime::Matrix4x4 n = model.inverse().transpose();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = n.get(r, c);
}

}  // namespace

// Needs a current GL context, since shaders and buffers are made here.
SceneRenderer::SceneRenderer() {
    mesh_ = build(mesh_shader());
    terrain_ = build(terrain_shader());
    sky_ = build(sky_shader());
    water_ = build(water_shader());
    effect_ = build(effect_shader());
    effects_ = std::make_unique<EffectDrawer>();
    glGenVertexArrays(1, &empty_vao_);

    // The sea: a grid fine enough that fog and highlights interpolate well
    // over kilometres; its shape comes from the shader.
    std::vector<float> grid;
    // The cell count is repeated as a literal in draw_water()'s vertex count, so both must change
    // together. The grid spans -0.5 to 0.5 and is stretched to the sea's size when drawn; its
    // first cell runs from -0.5 to -0.46875.
    const int n = 32;
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            float x0 = static_cast<float>(x) / n - 0.5f, x1 = static_cast<float>(x + 1) / n - 0.5f;
            float z0 = static_cast<float>(z) / n - 0.5f, z1 = static_cast<float>(z + 1) / n - 0.5f;
            // Up-facing in the runtime's winding: (x0,z0) (x0,z1) (x1,z0).
            grid.insert(grid.end(),
                        {x0, 0, z0, x0, 0, z1, x1, 0, z0, x1, 0, z0, x0, 0, z1, x1, 0, z1});
        }
    }
    glGenVertexArrays(1, &water_vao_);
    glBindVertexArray(water_vao_);
    glGenBuffers(1, &water_vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, water_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(float)), grid.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The vertex array remembers this layout and the buffer bound now, so drawing needs only the
    // vertex array.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
    glDeleteVertexArrays(1, &empty_vao_);
    glDeleteBuffers(1, &water_vbo_);
    glDeleteVertexArrays(1, &water_vao_);
}

GpuMesh& SceneRenderer::gpu_mesh(const std::shared_ptr<const runtime::MeshData>& data) {
    auto& entry = meshes_[data.get()];
    // The key is a bare address, which a new mesh may reuse after the old one is freed. The
    // expired check catches that and uploads again instead of drawing the old shape. Changes made
    // inside a living mesh are not noticed here.
    if (!entry.gpu || entry.data.expired()) {
        entry.gpu = std::make_unique<GpuMesh>(*data);
        entry.data = data;
    }
    return *entry.gpu;
}

// Expects the mesh program in use with the view and lighting set; only per-model values are set
// here. Both the opaque and the transparent pass come through it.
void SceneRenderer::draw_mesh(const runtime::MeshRenderer& r) {
    const auto& data = r.mesh_data();
    if (!data || data->empty()) return;
    const runtime::Matrix4x4& model = r.transform().local_to_world_matrix();
    float nm[9];
    normal_matrix(model, nm);
    ShaderProgram& p = *mesh_;
    p.set("u_model", model);
    p.set_mat3("u_normal_matrix", nm);
    const runtime::Material& m = r.material;
    p.set("u_color", m.color());
    p.set_rgb("u_emissive", m.emissive());
    p.set("u_specular", m.specular());
    p.set("u_unlit", m.unlit() ? 1 : 0);
    GLuint texture = textures_.get(m.main_texture());
    // The flag is set on each draw because uniforms persist, and an untextured model would
    // otherwise inherit the previous one's texture.
    p.set("u_has_texture", texture ? 1 : 0);
    if (texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    // A mirroring transform reverses the triangles' winding, so the front face is chosen per
    // model, then reset for the draws that follow.
    glFrontFace(front_face_for(model));
    gpu_mesh(data).draw();
    glFrontFace(kFrontFace);
    ++stats_.meshes;
    stats_.triangles += static_cast<int>(data->triangle_count());
}

void SceneRenderer::draw_sky(const GlView& view, double time) {
    ShaderProgram& p = *sky_;
    p.use();
    lighting_.apply(p, view.position);
    p.set("u_inv_view_proj", view.inverse_view_projection);
    // Half the angular size is the disc's radius: 2 degrees across gives cos(1 degree), about
    // 0.99985.
    p.set("u_sun_cos", std::cos(0.5f * lighting_.sun_size * runtime::mathf::DEG2RAD));
    p.set_rgb("u_cloud_color", lighting_.cloud_color);
    p.set("u_cloud_cover", lighting_.cloud_cover);
    // Wrapping keeps the time small enough for a float to hold steps of about a millisecond.
    p.set("u_time", static_cast<float>(std::fmod(time, 10000.0)));
    // Drawn after the opaque surfaces, on the far plane: only the pixels
    // nothing covers pay for the sky.
    glEnable(GL_DEPTH_TEST);
    // The cleared depth equals the far plane, so a strict less-than test would reject the whole
    // sky.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(empty_vao_);
    // The vertex array has no attributes, so the shader must form the triangle from the vertex
    // number; a vertex array still has to be bound for the draw.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void SceneRenderer::draw_water(const runtime::WaterPlane& w, double time) {
    ShaderProgram& p = *water_;
    runtime::Vector3 at = w.transform().position();
    // Only position and size are used, so the plane stays level whatever the transform's rotation;
    // size.y stretches the grid along z.
    p.set("u_model", runtime::Matrix4x4::trs(at, runtime::Quaternion::identity(),
                                             runtime::Vector3{w.size.x, 1.0f, w.size.y}));
    p.set_rgb("u_deep", w.deepColor);
    p.set_rgb("u_shallow", w.shallowColor);
    p.set("u_wave_height", w.waveHeight * 0.1f);
    // Three waves of falling lengths; deep-water waves travel at sqrt(g k).
    const float scales[3] = {1.0f, 0.61f, 0.37f};
    float k[3], omega[3];
    for (int i = 0; i < 3; ++i) {
        // The floor of 0.5 prevents division by zero. A wave length of 10 gives waves of 10, 6.1
        // and 3.7; the first has k of about 0.628 and, at speed 1, omega of about 2.48.
        k[i] = 2.0f * runtime::mathf::PI / (std::max(w.waveLength, 0.5f) * scales[i]);
        omega[i] = std::sqrt(9.81f * k[i]) * w.waveSpeed;
    }
    glUniform3f(p.uniform("u_wave_k"), k[0], k[1], k[2]);
    glUniform3f(p.uniform("u_wave_omega"), omega[0], omega[1], omega[2]);
    p.set("u_opacity", std::clamp(w.opacity, 0.0f, 1.0f));
    p.set("u_time", static_cast<float>(std::fmod(time, 10000.0)));
    glBindVertexArray(water_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 32 * 32 * 6);
}

void SceneRenderer::begin_frame() {
    stats_ = {};
    ++frame_;
    textures_.end_frame();
    terrain_drawer_.end_frame();
    // Frees GPU copies whose mesh is gone, at frames 120, 240 and so on. gpu_mesh() checks for
    // itself, so this only limits memory.
    if (frame_ % 120 == 0) {
        for (auto it = meshes_.begin(); it != meshes_.end();) {
            it = it->second.data.expired() ? meshes_.erase(it) : std::next(it);
        }
    }
}

void SceneRenderer::render(runtime::Engine& engine, const GlView& view, const Viewport& vp,
                           double time) {
    auto& world = engine.service<runtime::GraphicsWorld>();
    lighting_ = SceneLighting::from(world);
    Frustum frustum(view.view_projection);

    glViewport(vp.x, vp.y, vp.width, vp.height);
    // glClear ignores the viewport but obeys the scissor box, which keeps the clear from wiping
    // other parts of the target.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x, vp.y, vp.width, vp.height);
    glClearColor(lighting_.fog_color.r, lighting_.fog_color.g, lighting_.fog_color.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(kFrontFace);
    glDisable(GL_BLEND);

    /* OPAQUE MODELS */
    ShaderProgram& mesh = *mesh_;
    // Uniforms stay with their program, so the later passes that return to this one need only
    // use() for the lighting and view set here.
    mesh.use();
    lighting_.apply(mesh, view.position);
    mesh.set("u_view_proj", view.view_projection);
    mesh.set("u_instanced", 0);
    mesh.set("u_texture", 0);
    transparent_.clear();
    std::vector<const runtime::TerrainRenderer*> terrains;
    std::vector<const runtime::WaterPlane*> waters;
    effects_->begin(view, time);
    // Seas are collected before terrain is drawn because their level and opacity decide how much
    // ground can be skipped. Only models are tested against the frustum in this loop.
    for (Renderer* r : world.renderers()) {
        switch (r->kind()) {
            case Renderer::Kind::Mesh: {
                auto* m = static_cast<const runtime::MeshRenderer*>(r);
                if (!frustum.sees(m->bounds())) {
                    ++stats_.culled;
                } else if (m->material.transparent()) {
                    transparent_.push_back(m);
                } else {
                    draw_mesh(*m);
                }
                break;
            }
            case Renderer::Kind::Terrain:
                terrains.push_back(static_cast<const runtime::TerrainRenderer*>(r));
                break;
            case Renderer::Kind::Water:
                waters.push_back(static_cast<const runtime::WaterPlane*>(r));
                break;
            case Renderer::Kind::Particles:
                effects_->add(*static_cast<const runtime::ParticleSystem*>(r));
                break;
            case Renderer::Kind::Trail:
                effects_->add(*static_cast<const runtime::TrailRenderer*>(r));
                break;
            case Renderer::Kind::Line:
                effects_->add(*static_cast<const runtime::LineRenderer*>(r));
                break;
        }
    }

    /* TERRAIN: ground, then plants with the model program */
    if (!terrains.empty()) {
        // Ground deep under an all but opaque sea cannot be seen.
        float covered_below = -1e30f;
        // The starting value hides nothing, and the highest limit wins: an opaque sea at 0 and one
        // of opacity 0.9 at 5 give 0 and -3, so 0 is used. A sea at or above the camera is passed
        // over, as the ground is then seen from under the surface.
        for (const auto* w : waters) {
            if (view.position.y <= w->level()) continue;
            if (w->opacity >= 0.999f) {
                covered_below = std::max(covered_below, w->level());
            } else if (w->opacity >= 0.85f) {
                covered_below = std::max(covered_below, w->level() - 8.0f);
            }
        }
        ShaderProgram& ground = *terrain_;
        ground.use();
        lighting_.apply(ground, view.position);
        ground.set("u_view_proj", view.view_projection);
        glDisable(GL_CULL_FACE);
        for (const auto* t : terrains)
            terrain_drawer_.draw_ground(*t, view, frustum, ground, stats_.terrain, covered_below);
        glEnable(GL_CULL_FACE);
        mesh.use();
        for (const auto* t : terrains)
            terrain_drawer_.draw_plants(*t, view, frustum, mesh, stats_.terrain);
    }

    // The sky must be in place before anything blends over it. Transparent models write no depth,
    // so a sky drawn after them would paint over them.
    draw_sky(view, time);

    /* THE SEA */
    // Blending keeps the picture's alpha at 1: it is an opaque image, and a
    // compositor or a screenshot must not see through it.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    if (!waters.empty()) {
        ShaderProgram& water = *water_;
        water.use();
        lighting_.apply(water, view.position);
        water.set("u_view_proj", view.view_projection);
        glDisable(GL_CULL_FACE);
        // The sea still writes depth, so transparent models behind its surface are rejected later.
        // With culling off it shows from below too.
        for (const auto* w : waters) draw_water(*w, time);
        glEnable(GL_CULL_FACE);
    }

    /* TRANSPARENT MODELS, far to near */
    if (!transparent_.empty()) {
        // Blending depends on order, so the farthest goes first. Squared distances sort the same
        // without a root: 25 comes before 9. The order is by model position, not by triangle.
        std::sort(transparent_.begin(), transparent_.end(), [&](auto* a, auto* b) {
            return (a->transform().position() - view.position).sqr_magnitude() >
                   (b->transform().position() - view.position).sqr_magnitude();
        });
        mesh.use();
        // Depth is tested but not written, so opaque surfaces still hide these models while they
        // do not cut holes in one another.
        glDepthMask(GL_FALSE);
        for (const auto* m : transparent_) draw_mesh(*m);
        glDepthMask(GL_TRUE);
    }

    /* EFFECTS */
    ShaderProgram& fx = *effect_;
    fx.use();
    lighting_.apply(fx, view.position);
    fx.set("u_view_proj", view.view_projection);
    glDepthMask(GL_FALSE);
    effects_->draw(fx, stats_.effects);
    // The mask must be on again before the next view, as glClear would otherwise leave the old
    // depth in place.
    glDepthMask(GL_TRUE);
    // Leaves blending, culling and depth testing off for whatever draws next; render() turns on
    // what it needs itself.
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace render
