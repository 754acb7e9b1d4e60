/*
 * Turns a grid of samples into a Bullet height field with its corner at the object's position.
 * build_shape copies the samples, builds the shape over the copy and stores the scaled lowest and
 * highest heights. shape_pose needs those two to find the middle of the box, so it depends on a
 * successful build, while bounds works from the current samples.
 */
#include "runtime/physics/TerrainCollider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Registry.h"
#include "runtime/physics/PhysicsNative.h"

namespace runtime {

void TerrainCollider::describe(TypeBuilder<TerrainCollider>& t) {
    t.base<Collider>();
    t.field("heights", &TerrainCollider::heights);
    t.field("columns", &TerrainCollider::columns);
    t.field("size", &TerrainCollider::size);
}

Bounds TerrainCollider::bounds() const {
    float lo = 0.0f, hi = 0.0f;
    if (!heights.empty()) {
        auto [mn, mx] = std::minmax_element(heights.begin(), heights.end());
        // A negative size.y swaps the ends: samples 0 to 1 with -2 give lo -2 and hi 0.
        lo = std::min(*mn * size.y, *mx * size.y);
        hi = std::max(*mn * size.y, *mx * size.y);
    }
    const Vector3 corner = transform().position();
    return Bounds::from_min_max(corner + Vector3(0, lo, 0), corner + Vector3(size.x, hi, size.z));
}

void TerrainCollider::shape_pose(Vector3& position, Quaternion& rotation) const {
    // Bullet centres a height field on the middle of its box.
    position =
        transform().position() + Vector3(0.5f * size.x, 0.5f * (low_ + high_), 0.5f * size.z);
    rotation = Quaternion::identity();
}

bool TerrainCollider::build_shape(Native& native) {
    const std::string where = "TerrainCollider on " + game_object().path() + ": ";
    // Noted first, so fields that fail are reported once, not every step.
    native.built_scale = transform().lossy_scale();
    built_count_ = heights.size();
    built_columns_ = columns;
    built_size_ = size;
    // Columns are tested first, so the remainder never divides by zero.
    if (columns < 2 || heights.size() < 4 ||
        heights.size() % static_cast<std::size_t>(columns) != 0 || rows() < 2) {
        Log::error(where + "heights must hold at least two rows of `columns` samples (" +
                   std::to_string(heights.size()) + " samples, " + std::to_string(columns) +
                   " columns)");
        return false;
    }
    if (!(size.x > 0 && size.z > 0 && size.y >= 0)) {
        Log::error(where + "size must be positive across and not negative in height");
        return false;
    }
    // Bullet keeps a pointer to the samples, not a copy, so they must live beside the shape and
    // stay put when game code changes heights.
    native.samples = heights;
    auto [mn, mx] = std::minmax_element(native.samples.begin(), native.samples.end());
    float lo = *mn;
    // A flat field still needs a box of some height.
    float hi = std::max(*mx, lo + 1e-3f);
    auto field = std::make_unique<btHeightfieldTerrainShape>(columns, rows(), native.samples.data(),
                                                             lo, hi, 1, false);
    // Samples sit on the corners of cells, so 5 columns across 100 make 4 cells of 25.
    field->setLocalScaling(btVector3(size.x / static_cast<float>(columns - 1), size.y,
                                     size.z / static_cast<float>(rows() - 1)));
    field->buildAccelerator();
    native.shape = std::move(field);
    // Scaled like the shape: samples 0 to 0.5 with size.y 20 give 0 and 10.
    low_ = lo * size.y;
    high_ = hi * size.y;
    return true;
}

bool TerrainCollider::shape_changed() const {
    return heights.size() != built_count_ || columns != built_columns_ || size != built_size_;
}

}  // namespace runtime
