/*
 * Keeps a scene object's local pose as the truth and derives the world pose from it lazily. Local
 * setters store their value and mark the subtree dirty; world getters call update_world(), which
 * brings the ancestors up to date first and then caches matrix, position, rotation and scale.
 * World setters convert their argument into the parent's frame and go through the local setters,
 * so dirty marking stays in one place. The hierarchy itself belongs to the owning GameObject.
 */
#include "runtime/Transform.h"

#include "runtime/GameObject.h"

namespace runtime {

namespace detail {
// Handed on by reference, so a caller that needs the token beyond the object's life has to copy
// the shared_ptr.
const std::shared_ptr<const bool>& life_token_of(const Transform& t) {
    return t.game_object().life_token();
}
}  // namespace detail

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::mark_world_dirty() const {
    // The dirty flag is mutable but has_changed_ is not, hence the cast in a const method.
    auto& self = const_cast<Transform&>(*this);
    self.has_changed_ = true;
    if (world_dirty_) {
        // A dirty node's whole subtree is dirty already; only the change flag
        // may have been cleared below.
        for (GameObject* child : owner_.children()) {
            // Descends just into children whose change flag was cleared; a child with its flag
            // still set ends the walk there.
            if (!child->transform().has_changed_) child->transform().mark_world_dirty();
        }
        return;
    }
    // Set before the children are visited. A clean node has clean ancestors, because
    // update_world() refreshes the parent first, and that is what allows the early return above.
    world_dirty_ = true;
    for (GameObject* child : owner_.children()) child->transform().mark_world_dirty();
}

void Transform::update_world() const {
    if (!world_dirty_) return;
    Matrix4x4 local = Matrix4x4::trs(local_position_, local_rotation_, local_scale_);
    if (const Transform* p = parent()) {
        // This call updates the parent and, through it, the whole chain above, so the p-> calls
        // below read caches that are already fresh.
        const Matrix4x4& parent_matrix = p->local_to_world_matrix();
        local_to_world_ = parent_matrix * local;
        world_position_ = parent_matrix.multiply_point3x4(local_position_);
        world_rotation_ = (p->rotation() * local_rotation_).normalized();
        // Multiplied axis by axis, so it cannot express the skew of a rotated child under an
        // unevenly scaled parent; the matrix does hold it.
        world_scale_ = Vector3::scale(p->lossy_scale(), local_scale_);
    } else {
        local_to_world_ = local;
        world_position_ = local_position_;
        world_rotation_ = local_rotation_;
        world_scale_ = local_scale_;
    }
    world_dirty_ = false;
}

void Transform::set_local_position(const Vector3& p) {
    local_position_ = p;
    mark_world_dirty();
}

void Transform::set_local_rotation(const Quaternion& q) {
    // Normalized on the way in, so that repeated rotate() calls, which multiply onto the stored
    // value, do not drift away from unit length.
    local_rotation_ = q.normalized();
    mark_world_dirty();
}

void Transform::set_local_scale(const Vector3& s) {
    local_scale_ = s;
    mark_world_dirty();
}

// Stores both values before a single walk over the subtree, where two separate setters would walk
// it twice.
void Transform::set_local_pose(const Vector3& p, const Quaternion& q) {
    local_position_ = p;
    local_rotation_ = q.normalized();
    mark_world_dirty();
}

Vector3 Transform::position() const {
    update_world();
    return world_position_;
}

Quaternion Transform::rotation() const {
    update_world();
    return world_rotation_;
}

Vector3 Transform::lossy_scale() const {
    update_world();
    return world_scale_;
}

const Matrix4x4& Transform::local_to_world_matrix() const {
    update_world();
    return local_to_world_;
}

void Transform::set_position(const Vector3& p) {
    const Transform* parent_transform = parent();
    set_local_position(parent_transform ? parent_transform->inverse_transform_point(p) : p);
}

void Transform::set_rotation(const Quaternion& q) {
    const Transform* parent_transform = parent();
    // Solves parent * local = q for local, which is why the inverse stands on the left.
    set_local_rotation(parent_transform ? Quaternion::inverse(parent_transform->rotation()) * q
                                        : q);
}

void Transform::set_position_and_rotation(const Vector3& p, const Quaternion& q) {
    const Transform* parent_transform = parent();
    if (parent_transform) {
        // Both arguments are computed from the parent alone, so this object's old pose has no
        // influence on the result.
        set_local_pose(parent_transform->inverse_transform_point(p),
                       Quaternion::inverse(parent_transform->rotation()) * q);
    } else {
        set_local_pose(p, q);
    }
}

void Transform::set_forward(const Vector3& direction) {
    set_rotation(Quaternion::look_rotation(direction));
}

void Transform::translate(const Vector3& delta, Space relative_to) {
    // In Self space delta is turned by the rotation but not scaled: a delta of length 2 moves the
    // object 2 world units whatever its scale.
    set_position(position() + (relative_to == Space::Self ? transform_direction(delta) : delta));
}

void Transform::rotate(const Vector3& euler_degrees, Space relative_to) {
    Quaternion turn = Quaternion::euler(euler_degrees);
    if (relative_to == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the World branch multiplies
        // on the left to turn about the world's.
        set_local_rotation(local_rotation_ * turn);
    } else {
        set_rotation(turn * rotation());
    }
}

void Transform::rotate(const Vector3& axis, float degrees, Space relative_to) {
    if (relative_to == Space::Self) {
        set_local_rotation(local_rotation_ * Quaternion::angle_axis(degrees, axis));
    } else {
        set_rotation(Quaternion::angle_axis(degrees, axis) * rotation());
    }
}

void Transform::rotate_around(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion turn = Quaternion::angle_axis(degrees, axis);
    // Rotates the offset from the pivot and adds the pivot back: position (3,0,0) turned 180
    // degrees about the y axis through (1,0,0) has offset (2,0,0), which becomes (-2,0,0), and
    // lands at (-1,0,0).
    set_position_and_rotation(point + turn * (position() - point), turn * rotation());
}

void Transform::look_at(const Vector3& world_point, const Vector3& world_up) {
    Vector3 direction = world_point - position();
    // Closer than a millionth of a unit there is no usable direction, so the rotation stays as it
    // is.
    if (direction.sqr_magnitude() < 1e-12f) return;
    set_rotation(Quaternion::look_rotation(direction, world_up));
}

void Transform::look_at(const Transform& target, const Vector3& world_up) {
    look_at(target.position(), world_up);
}

Vector3 Transform::transform_point(const Vector3& local) const {
    return local_to_world_matrix().multiply_point3x4(local);
}

Vector3 Transform::inverse_transform_point(const Vector3& world) const {
    return world_to_local_matrix().multiply_point3x4(world);
}

Vector3 Transform::inverse_transform_direction(const Vector3& world) const {
    // Uses the rotation alone, so scale does not change the length; inverse_transform_vector()
    // goes through the matrix and undoes scale too.
    return Quaternion::inverse(rotation()) * world;
}

Vector3 Transform::transform_vector(const Vector3& local) const {
    return local_to_world_matrix().multiply_vector(local);
}

Vector3 Transform::inverse_transform_vector(const Vector3& world) const {
    return world_to_local_matrix().multiply_vector(world);
}

}  // namespace runtime
