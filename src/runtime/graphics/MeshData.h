#pragma once

#include <cstdint>
#include <vector>

#include "runtime/math/Bounds.h"
#include "runtime/math/Color.h"
#include "runtime/math/Matrix4x4.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"

namespace runtime {

// Triangles ready for drawing, in the object's own frame. Faces are flat
// (each triangle has its own three vertices and the face normal), which is
// the look of every procedural model. Front faces wind so that
// cross(b - a, c - a) points out of the model.
//
// A vertex colour carries the part's own colour in rgb and, in a, how much of
// the material (colour and texture, the paint) shows on it: 1 for painted
// parts, 0 for parts that keep their own colour (canopy glass, nozzles).
struct MeshData {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;

    std::size_t vertex_count() const { return positions.size(); }
    std::size_t triangle_count() const { return indices.size() / 3; }
    bool empty() const { return indices.empty(); }

    // One flat triangle; the normal comes from the winding.
    void add_triangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector2& ua,
                      const Vector2& ub, const Vector2& uc, const Color& color);
    // Two triangles a-b-c and a-c-d.
    void add_quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                  const Vector2& ua, const Vector2& ub, const Vector2& uc, const Vector2& ud,
                  const Color& color);
    // Adds another mesh moved by `transform` (normals follow its rotation).
    void append(const MeshData& other, const Matrix4x4& transform);

    Bounds bounds() const;
    // Every attribute list has one entry per vertex and every index names one.
    bool valid() const;
};

}  // namespace runtime
