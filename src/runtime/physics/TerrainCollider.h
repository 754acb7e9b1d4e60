#pragma once

#include <vector>

#include "runtime/physics/Collider.h"

namespace runtime {

// A height field: `heights` is a grid of samples, row by row along +z, each
// row `columns` samples along +x. It spans `size.x` by `size.z` from the
// object's position (its corner) and a sample's height is sample × size.y
// above it. It ignores the object's rotation and scale (terrain tiles lie
// flat), and it is always static.
class TerrainCollider : public Collider {
  public:
    std::vector<float> heights;
    int columns = 0;
    Vector3 size = Vector3(100.0f, 1.0f, 100.0f);

    static constexpr const char* type_name = "Physics::TerrainCollider";
    static void describe(TypeBuilder<TerrainCollider>& t);

    Bounds bounds() const override;
    void shape_pose(Vector3& position, Quaternion& rotation) const override;
    int rows() const { return columns > 0 ? static_cast<int>(heights.size()) / columns : 0; }

  protected:
    bool build_shape(Native& native) override;
    bool shape_changed() const override;
    bool can_join_body() const override { return false; }

  private:
    // Lowest and highest sample × size.y, as built.
    float low_ = 0.0f;
    float high_ = 0.0f;
    std::size_t built_count_ = 0;
    int built_columns_ = 0;
    Vector3 built_size_;
};

}  // namespace runtime
