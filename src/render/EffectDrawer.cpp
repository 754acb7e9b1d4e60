/*
 * Turns particles, trails and lines into triangles on the CPU and draws them in at most two calls.
 * A frame runs begin, then the add overloads, then draw: begin stores the camera and time that add
 * uses, each add fills a batch, and draw orders the batches by distance and joins them into a
 * blended and an additive list. Batches and scratch vectors are reused from frame to frame to keep
 * their memory, so used_, not batches_.size(), tells how many are current.
 */
#include "render/EffectDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "runtime/Transform.h"
#include "runtime/graphics/LineRenderer.h"
#include "runtime/graphics/ParticleSystem.h"
#include "runtime/graphics/TrailRenderer.h"

namespace render {

using runtime::Color;

namespace {
// The number travels in every vertex as its look. Names not listed get 0, and 4 is taken by
// ribbons, so a new sprite needs another value.
float look_of(const std::string& sprite) {
    if (sprite == "glow") return 1.0f;
    if (sprite == "disc") return 2.0f;
    if (sprite == "spark") return 3.0f;
    return 0.0f;
}
constexpr float kRibbon = 4.0f;
}  // namespace

// The vertex array records the layout together with the buffer, so upload_and_draw sets no
// pointers. Locations 0 to 3 carry position, uv, colour and look, and the effect program's inputs
// have to match them.
EffectDrawer::EffectDrawer() {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, look)));
    glBindVertexArray(0);
}

EffectDrawer::~EffectDrawer() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void EffectDrawer::begin(const GlView& view, double now) {
    view_ = view;
    now_ = now;
    // Only the count is reset; the old batches keep their vertex storage for reuse.
    used_ = 0;
    counted_ = {};
}

// Hands out the next batch, emptied. The reference holds only until the next call, because
// emplace_back may move the whole vector.
EffectDrawer::Batch& EffectDrawer::batch(const Vector3& where, bool additive) {
    if (used_ == batches_.size()) batches_.emplace_back();
    Batch& b = batches_[used_++];
    b.depth = Vector3::distance(where, view_.position);
    b.additive = additive;
    b.vertices.clear();
    return b;
}

void EffectDrawer::quad(std::vector<Vertex>& out, const Vector3& a, const Vector3& b,
                        const Vector3& c, const Vector3& d, const Color& ca, const Color& cb,
                        float look) {
    // a-b is the first edge (v = 0), d-c the second (v = 1); ca colours the
    // a/d end, cb the b/c end.
    Vertex va{a.x, a.y, a.z, 0, 0, ca.r, ca.g, ca.b, ca.a, look};
    Vertex vb{b.x, b.y, b.z, 1, 0, cb.r, cb.g, cb.b, cb.a, look};
    Vertex vc{c.x, c.y, c.z, 1, 1, cb.r, cb.g, cb.b, cb.a, look};
    Vertex vd{d.x, d.y, d.z, 0, 1, ca.r, ca.g, ca.b, ca.a, look};
    // Two triangles share the a-c diagonal, so the corners must be passed in order around the
    // quad.
    out.insert(out.end(), {va, vb, vc, va, vc, vd});
}

// Builds one quad per visible particle, all in a single batch whose depth is taken at the system's
// own position. Particles are therefore sorted within their system, but not against those of
// another.
void EffectDrawer::add(const runtime::ParticleSystem& system) {
    const auto& particles = system.particles();
    if (particles.empty()) return;
    const auto& s = system.settings;
    const bool additive = s.blend == "additive";
    const float look = look_of(s.sprite);
    const runtime::Transform& t = system.transform();
    Batch& b = batch(system.transform().position(), additive);

    // Nearest last so blended sprites cover the ones behind them.
    sorted_.clear();
    for (std::size_t i = 0; i < particles.size(); ++i) {
        Vector3 p = s.worldSpace ? particles[i].position : t.transform_point(particles[i].position);
        // The negated squared distance makes an ascending sort run far to near: 10 units away
        // gives -100, which comes before -4 for 2 units.
        sorted_.emplace_back(-(p - view_.position).sqr_magnitude(), i);
    }
    // Additive light sums to the same result in any order, so the sort is skipped.
    if (!additive) std::sort(sorted_.begin(), sorted_.end());
    b.vertices.reserve(particles.size() * 6);
    for (const auto& [key, i] : sorted_) {
        const auto& p = particles[i];
        Vector3 centre = s.worldSpace ? p.position : t.transform_point(p.position);
        // Half the size, because the corners are measured from the centre.
        float size = system.size_of(p) * 0.5f;
        Color c = system.color_of(p);
        // Nearly transparent or sizeless particles add no vertices and are not counted in the
        // stats.
        if (c.a <= 0.003f || size <= 0.0f) continue;
        Vector3 axis_a, axis_b;
        // Stretched particles lie along their velocity and turn about it to face the camera. With
        // size 1, speed 20 and stretch 0.1 the half length is 0.5 + 20 * 0.1 = 2.5, while the half
        // width stays 0.5. Almost still particles have no usable direction and take the other
        // branch.
        if (s.velocityStretch > 0.0f && p.velocity.sqr_magnitude() > 1e-4f) {
            Vector3 v = s.worldSpace ? p.velocity : t.transform_direction(p.velocity);
            Vector3 dir = v.normalized();
            Vector3 side = Vector3::cross(dir, centre - view_.position).normalized();
            // The cross product vanishes when the particle flies straight along the line of sight.
            if (side == Vector3::zero()) side = view_.right;
            float length = size + v.magnitude() * s.velocityStretch;
            axis_a = dir * length;
            axis_b = side * size;
        } else {
            float r = p.rotation * runtime::mathf::DEG2RAD;
            float cr = std::cos(r), sr = std::sin(r);
            // The camera's right and up axes turned by the particle's rotation, so the quad stays
            // parallel to the screen.
            axis_a = (view_.right * cr + view_.up * sr) * size;
            axis_b = (view_.up * cr - view_.right * sr) * size;
        }
        quad(b.vertices, centre - axis_a - axis_b, centre + axis_a - axis_b,
             centre + axis_a + axis_b, centre - axis_a + axis_b, c, c, look);
        ++counted_.particles;
    }
}

// Lays one quad along each pair of neighbouring points, widened sideways to face the camera. The
// three vectors run in parallel and need equal lengths. The last point alone sets the depth by
// which the whole ribbon is sorted.
void EffectDrawer::ribbon(const std::vector<Vector3>& points, const std::vector<float>& widths,
                          const std::vector<Color>& colors, bool additive) {
    if (points.size() < 2) return;
    Batch& b = batch(points.back(), additive);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vector3& p = points[i];
        const Vector3& q = points[i + 1];
        Vector3 along = q - p;
        // Points that nearly coincide give no direction to widen across.
        if (along.sqr_magnitude() < 1e-8f) continue;
        auto side_at = [&](const Vector3& at, float width) {
            Vector3 side = Vector3::cross(along, at - view_.position).normalized();
            if (side == Vector3::zero()) side = view_.up;
            return side * (width * 0.5f);
        };
        Vector3 sp = side_at(p, widths[i]), sq = side_at(q, widths[i + 1]);
        quad(b.vertices, p - sp, q - sq, q + sq, p + sp, colors[i], colors[i + 1], kRibbon);
    }
    ++counted_.ribbons;
}

void EffectDrawer::add(const runtime::TrailRenderer& trail) {
    const auto& pts = trail.points();
    if (pts.size() < 2) return;
    points_.clear();
    widths_.clear();
    colors_.clear();
    for (const auto& p : pts) {
        // Age runs from 0 for a new point to 1 at the end of the trail's time. A point 1 s old in
        // a 4 s trail has age 0.25, so a width going from 2 to 0 is 1.5 there. A time of zero
        // leaves every point at age 0, which also avoids the division.
        float age = trail.time > 0.0f ? static_cast<float>((now_ - p.time) / trail.time) : 0.0f;
        age = std::clamp(age, 0.0f, 1.0f);
        points_.push_back(p.position);
        widths_.push_back(trail.startWidth + (trail.endWidth - trail.startWidth) * age);
        colors_.push_back(Color::lerp(trail.startColor, trail.endColor, age));
    }
    ribbon(points_, widths_, colors_, trail.additive);
}

void EffectDrawer::add(const runtime::LineRenderer& line) {
    line.world_positions(points_);
    if (points_.size() < 2) return;
    widths_.clear();
    colors_.clear();
    for (std::size_t i = 0; i < points_.size(); ++i) {
        // The early return guarantees at least two points, so the divisor is never zero.
        float f = static_cast<float>(i) / static_cast<float>(points_.size() - 1);
        widths_.push_back(line.startWidth + (line.endWidth - line.startWidth) * f);
        colors_.push_back(Color::lerp(line.startColor, line.endColor, f));
    }
    ribbon(points_, widths_, colors_, line.additive);
}

void EffectDrawer::upload_and_draw(const std::vector<Vertex>& vertices) {
    if (vertices.empty()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto bytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex));
    // Capacity counts vertices, not bytes. Growing to twice the need leaves room for later frames,
    // which then only overwrite the start of the buffer.
    if (vertices.size() > capacity_) {
        capacity_ = vertices.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Vertex)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

void EffectDrawer::draw(ShaderProgram& program, Stats& stats) {
    stats.particles += counted_.particles;
    stats.ribbons += counted_.ribbons;
    order_.clear();
    for (std::size_t i = 0; i < used_; ++i) order_.push_back(i);
    // Farthest batch first, so nearer blended effects cover those behind them.
    std::sort(order_.begin(), order_.end(),
              [&](std::size_t a, std::size_t b) { return batches_[a].depth > batches_[b].depth; });
    blended_.clear();
    added_.clear();
    for (std::size_t i : order_) {
        auto& target = batches_[i].additive ? added_ : blended_;
        target.insert(target.end(), batches_[i].vertices.begin(), batches_[i].vertices.end());
    }
    // The quads are built without regard to winding, so culling could drop some of them.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The alpha factors GL_ZERO and GL_ONE leave the target's alpha as it was; only colour is
    // blended.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    program.set("u_additive", 0);
    upload_and_draw(blended_);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    program.set("u_additive", 1);
    upload_and_draw(added_);
    // Puts back the normal blend function and culling for later passes; GL_BLEND stays enabled.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glEnable(GL_CULL_FACE);
}

}  // namespace render
