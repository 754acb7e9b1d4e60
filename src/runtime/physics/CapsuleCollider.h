#pragma once

#include "runtime/physics/Collider.h"

namespace runtime {

// A capsule around `center`: `height` end to end (caps included) along the
// axis `direction` (0 x, 1 y, 2 z) with round ends of `radius`. The scale
// along the axis scales the height, the larger of the other two the radius.
class CapsuleCollider : public Collider {
  public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    static constexpr const char* type_name = "Physics::CapsuleCollider";
    static void describe(TypeBuilder<CapsuleCollider>& t);

    Bounds bounds() const override;
    Vector3 shape_center() const override { return center; }

  protected:
    bool build_shape(Native& native) override;
    bool shape_changed() const override;

  private:
    Vector3 built_center_;
    float built_radius_ = 0.0f;
    float built_height_ = 0.0f;
    int built_direction_ = -1;
};

}  // namespace runtime
