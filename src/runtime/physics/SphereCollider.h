#pragma once

#include "runtime/physics/Collider.h"

namespace runtime {

// A sphere of `radius` around `center`; the largest axis of the object's
// scale scales the radius.
class SphereCollider : public Collider {
  public:
    Vector3 center;
    float radius = 0.5f;

    static constexpr const char* type_name = "Physics::SphereCollider";
    static void describe(TypeBuilder<SphereCollider>& t);

    Bounds bounds() const override;
    Vector3 shape_center() const override { return center; }
    float world_radius() const;

  protected:
    bool build_shape(Native& native) override;
    bool shape_changed() const override;

  private:
    Vector3 built_center_;
    float built_radius_ = 0.0f;
};

}  // namespace runtime
