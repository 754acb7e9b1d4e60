#pragma once

#include "runtime/math/Vector3.h"

namespace runtime {

// A half-line from origin along direction. The constructor makes direction
// unit length (zero stays zero), so distances along the ray are world units.
struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::forward();

    Ray() = default;
    Ray(const Vector3& origin_, const Vector3& direction_)
        : origin(origin_), direction(direction_.normalized()) {}

    Vector3 get_point(float distance) const { return origin + direction * distance; }
};

}  // namespace runtime
