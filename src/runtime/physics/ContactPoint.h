#pragma once

#include "runtime/Ref.h"
#include "runtime/math/Vector3.h"
#include "runtime/physics/Collider.h"

namespace runtime {

// One point of a contact, as seen by the collider receiving the report.
struct ContactPoint {
    Vector3 point;
    // Unit normal pointing out of the other collider, towards this one.
    Vector3 normal;
    // Distance between the surfaces; negative while they overlap.
    float separation = 0.0f;
    Ref<Collider> this_collider;
    Ref<Collider> other_collider;
};

}  // namespace runtime
