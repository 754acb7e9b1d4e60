#pragma once

#include "runtime/math/Bounds.h"
#include "runtime/math/Matrix4x4.h"

namespace render {

// The six planes of a view, for skipping what the camera cannot see.
class Frustum {
  public:
    explicit Frustum(const runtime::Matrix4x4& view_projection);
    // False only when the box lies wholly outside one plane.
    bool sees(const runtime::Bounds& box) const;

  private:
    float planes_[6][4];
};

}  // namespace render
