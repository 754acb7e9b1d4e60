/*
 * Stores the points of a line and turns them into world space on demand. bounds goes through
 * world_positions, so the box covers the same points, in either coordinate mode, that callers of
 * that method receive.
 */
#include "runtime/graphics/LineRenderer.h"

#include <algorithm>

#include "runtime/Transform.h"

namespace runtime {

void LineRenderer::describe(TypeBuilder<LineRenderer>& t) {
    t.base<Renderer>();
    t.field("positions", &LineRenderer::positions);
    t.field("useWorldSpace", &LineRenderer::useWorldSpace);
    t.field("loop", &LineRenderer::loop);
    t.field("startWidth", &LineRenderer::startWidth);
    t.field("endWidth", &LineRenderer::endWidth);
    t.field("startColor", &LineRenderer::startColor);
    t.field("endColor", &LineRenderer::endColor);
    t.field("additive", &LineRenderer::additive);
}

void LineRenderer::set_position_count(int count) {
    // A negative count would become a huge size in the cast; it empties the line instead.
    positions.resize(static_cast<std::size_t>(std::max(count, 0)));
}

void LineRenderer::set_position(int index, const Vector3& position) {
    if (index >= 0 && index < position_count())
        positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::get_position(int index) const {
    if (index < 0 || index >= position_count()) return Vector3::zero();
    return positions[static_cast<std::size_t>(index)];
}

void LineRenderer::world_positions(std::vector<Vector3>& out) const {
    out.clear();
    for (const Vector3& p : positions)
        out.push_back(useWorldSpace ? p : transform().transform_point(p));
    // Two points already form the whole line, so only three or more are closed: A, B, C becomes A,
    // B, C, A.
    if (loop && out.size() > 2) out.push_back(out.front());
}

Bounds LineRenderer::bounds() const {
    std::vector<Vector3> world;
    world_positions(world);
    if (world.empty()) return {transform().position(), Vector3::zero()};
    // Starts from the first point, not from a default box, so the world origin isn't drawn in.
    Bounds b{world.front(), Vector3::zero()};
    for (const Vector3& p : world) b.encapsulate(p);
    // Adds room for the ribbon's width, using the wider end to cover the taper.
    b.expand(std::max(startWidth, endWidth));
    return b;
}

}  // namespace runtime
