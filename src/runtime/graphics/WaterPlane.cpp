/*
 * Publishes the plane's settings under their field names and works out its height and bounding box
 * from the object's position.
 */
#include "runtime/graphics/WaterPlane.h"

#include "runtime/Transform.h"

namespace runtime {

void WaterPlane::describe(TypeBuilder<WaterPlane>& t) {
    t.base<Renderer>();
    t.field("size", &WaterPlane::size);
    t.field("deepColor", &WaterPlane::deepColor);
    t.field("shallowColor", &WaterPlane::shallowColor);
    t.field("waveHeight", &WaterPlane::waveHeight);
    t.field("waveLength", &WaterPlane::waveLength);
    t.field("waveSpeed", &WaterPlane::waveSpeed);
    t.field("opacity", &WaterPlane::opacity);
}

float WaterPlane::level() const {
    return transform().position().y;
}

Bounds WaterPlane::bounds() const {
    // The plane's size.y lies along world z; by default the box gets 6000, 0.5 and 6000.
    return {transform().position(), Vector3{size.x * 0.5f, waveHeight, size.y * 0.5f}};
}

}  // namespace runtime
