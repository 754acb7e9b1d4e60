#pragma once

#include <vector>

#include "runtime/graphics/Renderer.h"
#include "runtime/math/Color.h"

namespace runtime {

// A polyline drawn as a camera-facing ribbon: hit-scan shot traces, aiming
// lines. Positions are world points, or points in the object's frame when
// useWorldSpace is false.
class LineRenderer : public Renderer {
  public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 0.2f;
    float endWidth = 0.2f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool additive = false;

    static constexpr const char* type_name = "Graphics::LineRenderer";
    static void describe(TypeBuilder<LineRenderer>& t);

    Kind kind() const override { return Kind::Line; }
    Bounds bounds() const override;

    int position_count() const { return static_cast<int>(positions.size()); }
    void set_position_count(int count);
    // Out-of-range indices are ignored (get_position gives zero).
    void set_position(int index, const Vector3& position);
    Vector3 get_position(int index) const;
    void set_positions(std::vector<Vector3> points) { positions = std::move(points); }
    // The points in world space, with the first repeated at the end for a loop.
    void world_positions(std::vector<Vector3>& out) const;
};

}  // namespace runtime
