#pragma once

#include <vector>

#include "runtime/physics/Collider.h"
#include "runtime/physics/ControllerColliderHit.h"

namespace runtime {

// The sides of the mover that touched something during a move.
enum class CollisionFlags : unsigned { None = 0, Sides = 1, Above = 2, Below = 4 };

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr bool any(CollisionFlags f) {
    return f != CollisionFlags::None;
}

// A capsule that moves only when told to, sliding along what it meets: the
// walking character. It is not moved by forces and pushes no body by
// itself; the components of its object that implement ControllerHitHandler
// hear every collider it runs into and may push bodies themselves. Other
// bodies collide with it as with a kinematic capsule; it passes through
// triggers (and reports them).
class CharacterController : public Collider {
  public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    // Surfaces steeper than this (degrees) are walls: the mover slides along
    // them and does not climb them.
    float slopeLimit = 45.0f;
    // Gap the mover keeps from what it touches.
    float skinWidth = 0.08f;

    static constexpr const char* type_name = "Physics::CharacterController";
    static void describe(TypeBuilder<CharacterController>& t);

    // Moves by `motion` (world space), sliding along surfaces; returns the
    // sides that touched something.
    CollisionFlags move(const Vector3& motion);
    // Touched the ground during the last move.
    bool is_grounded() const { return any(flags_ & CollisionFlags::Below); }
    CollisionFlags collision_flags() const { return flags_; }
    // Distance actually moved by the last move over the step length.
    const Vector3& velocity() const { return velocity_; }

    Bounds bounds() const override;
    void shape_pose(Vector3& position, Quaternion& rotation) const override;

  protected:
    bool build_shape(Native& native) override;
    bool shape_changed() const override;
    bool can_join_body() const override { return false; }
    bool moves_itself() const override { return true; }

  private:
    void push_out_of_overlaps();
    void notify();

    CollisionFlags flags_ = CollisionFlags::None;
    Vector3 velocity_;
    std::vector<ControllerColliderHit> hits_;
    Vector3 built_center_;
    float built_radius_ = 0.0f;
    float built_height_ = 0.0f;
};

}  // namespace runtime
