#include "runtime/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <algorithm>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Registry.h"
#include "runtime/physics/PhysicsNative.h"

namespace runtime {

namespace {

// True when the points span a solid: some four of them are not in one plane.
bool spans_volume(const std::vector<Vector3>& points) {
    if (points.size() < 4) return false;
    const Vector3 a = points.front();
    auto farthest = [&](auto&& measure) {
        std::size_t best = 0;
        float best_value = -1.0f;
        for (std::size_t i = 0; i < points.size(); ++i) {
            float v = measure(points[i]);
            if (v > best_value) {
                best_value = v;
                best = i;
            }
        }
        return std::pair{points[best], best_value};
    };
    // Plain variables, not structured bindings: the lambdas below capture b
    // and c, which clang 14 does not allow for bindings.
    const auto far_from_a = farthest([&](const Vector3& p) { return (p - a).sqr_magnitude(); });
    if (far_from_a.second < 1e-12f) return false;
    const Vector3 b = far_from_a.first;
    const auto far_from_line =
        farthest([&](const Vector3& p) { return Vector3::cross(b - a, p - a).sqr_magnitude(); });
    if (far_from_line.second < 1e-12f) return false;
    const Vector3 c = far_from_line.first;
    const Vector3 normal = Vector3::cross(b - a, c - a).normalized();
    auto [d, off_plane] =
        farthest([&](const Vector3& p) { return std::fabs(Vector3::dot(p - a, normal)); });
    return off_plane > 1e-6f;
}

}  // namespace

void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
    t.base<Collider>();
    t.field("vertices", &MeshCollider::vertices);
}

Bounds MeshCollider::bounds() const {
    if (vertices.empty()) return Bounds{transform().position(), Vector3::zero()};
    Bounds b{transform().transform_point(vertices.front()), Vector3::zero()};
    for (const Vector3& v : vertices) b.encapsulate(transform().transform_point(v));
    return b;
}

bool MeshCollider::build_shape(Native& native) {
    const Vector3 s = transform().lossy_scale();
    // Noted first, so fields that fail are reported once, not every step.
    native.built_scale = s;
    built_count_ = vertices.size();
    std::vector<Vector3> scaled;
    scaled.reserve(vertices.size());
    for (const Vector3& v : vertices) scaled.push_back(Vector3::scale(v, s));
    if (!spans_volume(scaled)) {
        Log::error("MeshCollider on " + game_object().path() +
                   ": vertices need at least four points that are not in one plane");
        return false;
    }
    auto hull = std::make_unique<btConvexHullShape>();
    Bounds box{scaled.front(), Vector3::zero()};
    for (const Vector3& v : scaled) {
        hull->addPoint(to_bt(v), false);
        box.encapsulate(v);
    }
    // Bullet adds the margin outside the hull; keep it small against the hull's size.
    const Vector3 e = box.extents;
    hull->setMargin(std::min(0.01f, 0.1f * std::min({e.x, e.y, e.z})));
    hull->recalcLocalAabb();
    native.shape = std::move(hull);
    return true;
}

bool MeshCollider::shape_changed() const {
    return vertices.size() != built_count_ || transform().lossy_scale() != native().built_scale;
}

}  // namespace runtime
