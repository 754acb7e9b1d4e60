#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "render/Frustum.h"
#include "render/GlFrame.h"
#include "render/ShaderProgram.h"

namespace runtime {
class LineRenderer;
class ParticleSystem;
class Renderer;
class TrailRenderer;
}  // namespace runtime

namespace render {

// Particles, trails and lines as camera-facing quads, gathered into two
// batches each frame: blended ones back to front, then additive ones.
class EffectDrawer {
  public:
    struct Stats {
        int particles = 0;
        int ribbons = 0;
    };

    EffectDrawer();
    ~EffectDrawer();
    EffectDrawer(const EffectDrawer&) = delete;
    EffectDrawer& operator=(const EffectDrawer&) = delete;

    void begin(const GlView& view, double now);
    void add(const runtime::ParticleSystem& system);
    void add(const runtime::TrailRenderer& trail);
    void add(const runtime::LineRenderer& line);
    // With the effect program in use and its lighting set; depth test on,
    // depth writes off.
    void draw(ShaderProgram& program, Stats& stats);

  private:
    struct Vertex {
        float x, y, z, u, v, r, g, b, a, look;
    };
    struct Batch {
        float depth;  // distance of the effect from the camera
        bool additive;
        std::vector<Vertex> vertices;
    };
    Batch& batch(const runtime::Vector3& where, bool additive);
    void quad(std::vector<Vertex>& out, const Vector3& a, const Vector3& b, const Vector3& c,
              const Vector3& d, const runtime::Color& ca, const runtime::Color& cb, float look);
    void ribbon(const std::vector<Vector3>& points, const std::vector<float>& widths,
                const std::vector<runtime::Color>& colors, bool additive);
    void upload_and_draw(const std::vector<Vertex>& vertices);

    GlView view_;
    double now_ = 0.0;
    std::vector<Batch> batches_;
    std::size_t used_ = 0;
    std::vector<std::size_t> order_;
    std::vector<Vertex> blended_, added_;
    std::vector<std::pair<float, std::size_t>> sorted_;
    std::vector<Vector3> points_;
    std::vector<float> widths_;
    std::vector<runtime::Color> colors_;
    GLuint vao_ = 0, vbo_ = 0;
    std::size_t capacity_ = 0;
    Stats counted_;
};

}  // namespace render
