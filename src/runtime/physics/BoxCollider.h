#pragma once

#include "runtime/physics/Collider.h"

namespace runtime {

// A box of `size` around `center` (both in the object's frame, scaled with it).
class BoxCollider : public Collider {
  public:
    Vector3 center;
    Vector3 size = Vector3::one();

    static constexpr const char* type_name = "Physics::BoxCollider";
    static void describe(TypeBuilder<BoxCollider>& t);

    Bounds bounds() const override;
    Vector3 shape_center() const override { return center; }
    // Half of the scaled size: the box's extents along its own axes.
    Vector3 world_extents() const;

  protected:
    bool build_shape(Native& native) override;
    bool shape_changed() const override;

  private:
    Vector3 built_center_;
    Vector3 built_size_;
};

}  // namespace runtime
