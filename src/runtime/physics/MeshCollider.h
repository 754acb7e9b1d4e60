#pragma once

#include <vector>

#include "runtime/physics/Collider.h"

namespace runtime {

// The convex hull of `vertices` (in the object's frame, scaled with it).
// Needs at least four points that are not all in one plane.
class MeshCollider : public Collider {
  public:
    std::vector<Vector3> vertices;

    static constexpr const char* type_name = "Physics::MeshCollider";
    static void describe(TypeBuilder<MeshCollider>& t);

    Bounds bounds() const override;

  protected:
    bool build_shape(Native& native) override;
    bool shape_changed() const override;

  private:
    std::size_t built_count_ = 0;
};

}  // namespace runtime
