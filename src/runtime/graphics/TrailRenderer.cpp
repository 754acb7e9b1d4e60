#include "runtime/graphics/TrailRenderer.h"

#include "runtime/Time.h"
#include "runtime/Transform.h"

namespace runtime {

void TrailRenderer::describe(TypeBuilder<TrailRenderer>& t) {
    t.base<Renderer>();
    t.field("time", &TrailRenderer::time);
    t.field("startWidth", &TrailRenderer::startWidth);
    t.field("endWidth", &TrailRenderer::endWidth);
    t.field("startColor", &TrailRenderer::startColor);
    t.field("endColor", &TrailRenderer::endColor);
    t.field("minVertexDistance", &TrailRenderer::minVertexDistance);
    t.field("emitting", &TrailRenderer::emitting);
    t.field("additive", &TrailRenderer::additive);
    t.operation("Clear", &TrailRenderer::clear);
}

void TrailRenderer::record(double now) {
    while (!points_.empty() && now - points_.front().time > time) points_.pop_front();
    if (!emitting) return;
    const Vector3 here = transform().position();
    // The last point is a head that follows the object; once it is a vertex
    // distance from the point before, it stays and a new head starts.
    if (points_.size() < 2) {
        points_.push_back({here, now});
    } else if ((points_[points_.size() - 2].position - here).sqr_magnitude() <
               minVertexDistance * minVertexDistance) {
        points_.back() = {here, now};
        return;
    } else {
        points_.back() = {here, now};
        points_.push_back({here, now});
    }
    if (points_.size() > kMaxPoints) points_.pop_front();
}

void TrailRenderer::onEnable() {
    Renderer::onEnable();
    // A re-shown object (a pooled missile) must not draw a streak from
    // where it was last seen.
    points_.clear();
}

void TrailRenderer::onLateUpdate() {
    record(Time::time());
}

Bounds TrailRenderer::bounds() const {
    if (points_.empty()) return {transform().position(), Vector3::zero()};
    Bounds b{points_.front().position, Vector3::zero()};
    for (const Point& p : points_) b.encapsulate(p.position);
    b.expand(std::max(startWidth, endWidth));
    return b;
}

}  // namespace runtime
