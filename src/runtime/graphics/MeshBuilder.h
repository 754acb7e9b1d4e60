#pragma once

#include <initializer_list>

#include "runtime/graphics/JetShape.h"
#include "runtime/graphics/MeshData.h"

namespace runtime {

// Builds the procedural models as flat-shaded triangles centred on the
// origin. Sizes are full sizes along x, y and z; round shapes stand on the y
// axis. Every vertex starts painted white (see MeshData).
class MeshBuilder {
  public:
    static MeshData box(const Vector3& size);
    static MeshData sphere(const Vector3& size, int segments, int rings);
    static MeshData cylinder(const Vector3& size, int segments);
    static MeshData cone(const Vector3& size, int segments);
    // A ramp: full height at the back (-z), sloping down to the front (+z).
    static MeshData wedge(const Vector3& size);
    // A flat quad in the xz plane facing up; size.y is ignored.
    static MeshData plane(const Vector3& size);
    static MeshData jet(const JetShape& shape);

    // Adds a convex polygon (a fan from its first corner) wound so that its
    // normal points away from `inside`. The uv of each corner is the planar
    // projection of the face onto its dominant axis, scaled by `uv_size`.
    static void add_face(MeshData& mesh, std::initializer_list<Vector3> corners,
                         const Vector3& inside, const Color& color, const Vector3& uv_size);

    static constexpr Color kPainted{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace runtime
