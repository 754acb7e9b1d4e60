#pragma once

#include <memory>

#include "runtime/Component.h"
#include "runtime/math/Quaternion.h"
#include "runtime/math/Vector3.h"

namespace runtime {

template <class T>
class TypeBuilder;

// How add_force and add_torque read their vector.
enum class ForceMode {
    Force,           // newtons (newton-metres), spread over the next step: Δv = F / m · dt
    Acceleration,    // like Force, ignoring mass: Δv = a · dt
    Impulse,         // at once: Δv = J / m
    VelocityChange,  // at once, ignoring mass: Δv = the vector
};

// A body moved by the physics step. Its colliders are the colliders on its
// object and below it (down to the next body). Every step the runtime adds
// the accumulated forces and gravity, then applies drag as
// v ← v · max(0, 1 − drag · dt) (angular velocity likewise with angularDrag),
// lets Bullet resolve contacts and move the body, and writes the pose back
// into the transform. A transform or velocity set by game code between
// steps is taken as it stands by the next step. The centre of mass is the
// object's origin; a kinematic body follows its transform and is not moved
// by forces.
class Rigidbody : public Component {
  public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;

    static constexpr const char* type_name = "Physics::Rigidbody";
    static void describe(TypeBuilder<Rigidbody>& t);

    /* MOTION (world space; angular velocity in radians per second) */
    const Vector3& velocity() const { return velocity_; }
    void set_velocity(const Vector3& v);
    const Vector3& angular_velocity() const { return angular_velocity_; }
    void set_angular_velocity(const Vector3& w);
    float speed() const { return velocity_.magnitude(); }
    // Velocity of the body's material at a world point.
    Vector3 point_velocity(const Vector3& world_point) const;

    /* FORCES (world space unless named relative) */
    void add_force(const Vector3& force, ForceMode mode = ForceMode::Force);
    void add_relative_force(const Vector3& local_force, ForceMode mode = ForceMode::Force);
    void add_torque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void add_relative_torque(const Vector3& local_torque, ForceMode mode = ForceMode::Force);
    // A force at a world point: the force plus the torque it makes about the
    // centre of mass.
    void add_force_at_position(const Vector3& force, const Vector3& position,
                               ForceMode mode = ForceMode::Force);
    // A blast of `force` from `position`: it acts at the point of the body's
    // bounds nearest the blast, along the line from the blast (lowered by
    // upwards_modifier) to the centre of mass, and fades linearly to nothing
    // at `radius` (a radius of 0 gives the full force at any distance).
    void add_explosion_force(float force, const Vector3& position, float radius,
                             float upwards_modifier = 0.0f, ForceMode mode = ForceMode::Force);

    /* POSE (through the transform) */
    Vector3 position() const;
    Quaternion rotation() const;
    void set_position(const Vector3& p);
    void set_rotation(const Quaternion& q);
    Vector3 world_center_of_mass() const { return position(); }
    // Principal moments of inertia in the body's frame, from its colliders
    // and mass (a solid unit sphere when it has none).
    const Vector3& inertia_tensor() const { return inertia_; }

    // True while the body is in the physics world.
    bool in_world() const;

    void onEnable() override;
    void onDisable() override;

    // The engine side of the body; defined by the physics layer.
    struct Native;
    Native& native() const { return *native_; }

  private:
    friend class PhysicsWorld;

    // Inverse world inertia applied to a torque-like vector.
    Vector3 inverse_inertia_world(const Vector3& v) const;
    float inverse_mass() const;

    Vector3 velocity_;
    Vector3 angular_velocity_;
    // Applied and cleared by the next step.
    Vector3 force_;
    Vector3 acceleration_;
    Vector3 torque_;
    Vector3 angular_acceleration_;
    Vector3 inertia_ = Vector3(0.4f, 0.4f, 0.4f);
    std::unique_ptr<Native> native_;
};

}  // namespace runtime
