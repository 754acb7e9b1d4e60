#pragma once

#include "runtime/math/Matrix4x4.h"
#include "runtime/math/Quaternion.h"
#include "runtime/math/Vector3.h"

namespace runtime {

class GameObject;

enum class Space { World, Self };

// Position, rotation and scale of a scene object, local to its parent, with
// the world pose computed on demand and cached until something above moves.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& game_object() const { return owner_; }
    Transform* parent() const;

    /* LOCAL POSE */
    const Vector3& local_position() const { return local_position_; }
    const Quaternion& local_rotation() const { return local_rotation_; }
    const Vector3& local_scale() const { return local_scale_; }
    Vector3 local_euler_angles() const { return local_rotation_.euler_angles(); }
    void set_local_position(const Vector3& p);
    void set_local_rotation(const Quaternion& q);
    void set_local_scale(const Vector3& s);
    void set_local_euler_angles(const Vector3& e) { set_local_rotation(Quaternion::euler(e)); }
    void set_local_pose(const Vector3& p, const Quaternion& q);

    /* WORLD POSE */
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossy_scale() const;
    Vector3 euler_angles() const { return rotation().euler_angles(); }
    void set_position(const Vector3& p);
    void set_rotation(const Quaternion& q);
    void set_euler_angles(const Vector3& e) { set_rotation(Quaternion::euler(e)); }
    void set_position_and_rotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    // Turns the object so its forward axis points along `direction`.
    void set_forward(const Vector3& direction);

    /* MOVING */
    void translate(const Vector3& delta, Space relative_to = Space::Self);
    void rotate(const Vector3& euler_degrees, Space relative_to = Space::Self);
    void rotate(const Vector3& axis, float degrees, Space relative_to = Space::Self);
    void rotate_around(const Vector3& point, const Vector3& axis, float degrees);
    void look_at(const Vector3& world_point, const Vector3& world_up = Vector3::up());
    void look_at(const Transform& target, const Vector3& world_up = Vector3::up());

    /* FRAMES */
    const Matrix4x4& local_to_world_matrix() const;
    Matrix4x4 world_to_local_matrix() const { return local_to_world_matrix().inverse(); }
    Vector3 transform_point(const Vector3& local) const;
    Vector3 inverse_transform_point(const Vector3& world) const;
    // Directions are rotated only; vectors are rotated and scaled.
    Vector3 transform_direction(const Vector3& local) const { return rotation() * local; }
    Vector3 inverse_transform_direction(const Vector3& world) const;
    Vector3 transform_vector(const Vector3& local) const;
    Vector3 inverse_transform_vector(const Vector3& world) const;

    // Set whenever the pose changes; the physics layer clears it after it has
    // taken a moved transform into its bodies.
    bool has_changed() const { return has_changed_; }
    void clear_changed() { has_changed_ = false; }

    // Called by the hierarchy when the parent changes or an ancestor moves.
    void mark_world_dirty() const;

  private:
    void update_world() const;

    GameObject& owner_;
    Vector3 local_position_;
    Quaternion local_rotation_;
    Vector3 local_scale_ = Vector3::one();

    mutable bool world_dirty_ = true;
    mutable Vector3 world_position_;
    mutable Quaternion world_rotation_;
    mutable Vector3 world_scale_ = Vector3::one();
    mutable Matrix4x4 local_to_world_ = Matrix4x4::identity();
    bool has_changed_ = true;
};

}  // namespace runtime
