#pragma once

#include <memory>

#include "runtime/Component.h"
#include "runtime/math/Bounds.h"
#include "runtime/math/Quaternion.h"
#include "runtime/math/Vector3.h"

namespace runtime {

class PhysicsWorld;
class Rigidbody;
template <class T>
class TypeBuilder;

// Base of the shapes that take part in contacts, triggers and queries. A
// collider on an object with a rigid body, or anywhere below one, is a part
// of that body (the nearest one up the hierarchy); any other collider is
// static and follows its transform. Shapes scale with the object (uniform
// scale for spheres and capsules: the largest axis counts).
class Collider : public Component {
  public:
    ~Collider() override;

    // Reports overlaps (onTriggerEnter / onTriggerExit) instead of colliding.
    bool isTrigger = false;
    // Surface of a contact pair: the averages of the two colliders' values.
    float friction = 0.6f;
    float bounciness = 0.0f;

    static constexpr const char* type_name = "Physics::Collider";
    static void describe(TypeBuilder<Collider>& t);

    /* STATE */
    // World-space axis-aligned box around the shape, from the current
    // transform and fields (contains-point: bounds().contains(p)).
    virtual Bounds bounds() const = 0;
    // The body this collider is part of, or null for a static collider.
    Rigidbody* attached_rigidbody() const;
    // True while the collider is in the physics world (enabled on an active
    // object, with fields that describe a shape).
    bool in_world() const;
    // Builds the shape again from the fields. Plain fields (sizes, radius,
    // centre, trigger flag) and the object's scale are picked up by the next
    // physics step on their own; edits inside the lists of mesh and terrain
    // colliders only through this.
    void rebuild();
    // World pose of the shape's own frame (the object's pose moved by the
    // collider's centre).
    virtual void shape_pose(Vector3& position, Quaternion& rotation) const;
    // The shape's centre in the object's frame.
    virtual Vector3 shape_center() const { return Vector3::zero(); }

    void onEnable() override;
    void onDisable() override;

    // The engine side of the collider; defined by the physics layer.
    struct Native;
    Native& native() const { return *native_; }

  protected:
    Collider();

    // Makes the engine shape from the fields and the object's scale; false,
    // with the reason logged, when the fields do not describe a shape.
    virtual bool build_shape(Native& native) = 0;
    // True when the fields or the scale differ from those the shape was built from.
    virtual bool shape_changed() const = 0;
    // Terrains and character movers always stand alone.
    virtual bool can_join_body() const { return true; }
    // Moved by its own code (a character mover) rather than being scenery.
    virtual bool moves_itself() const { return false; }
    // The object's pose moved by a centre given in the object's frame.
    void centered_pose(const Vector3& center, Vector3& position, Quaternion& rotation) const;

  private:
    friend class PhysicsWorld;
    std::unique_ptr<Native> native_;
};

}  // namespace runtime
