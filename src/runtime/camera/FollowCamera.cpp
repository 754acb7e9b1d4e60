/*
 * Eases the rig towards its target by one step per follow() call. The fixed and late update hooks
 * both exist, but only the one matching updateType makes the step; with ManualUpdate the caller
 * does. The target's position is remembered between steps to tell its direction of travel.
 */
#include "runtime/camera/FollowCamera.h"

#include "runtime/Engine.h"
#include "runtime/Time.h"
#include "runtime/math/Mathf.h"

namespace runtime {

void FollowCamera::describe(TypeBuilder<FollowCamera>& t) {
    t.field("target", &FollowCamera::target);
    t.field("autoTargetPlayer", &FollowCamera::autoTargetPlayer);
    t.field("updateType", &FollowCamera::updateType,
            {UpdateType::FixedUpdate, UpdateType::LateUpdate, UpdateType::ManualUpdate});
    t.field("moveSpeed", &FollowCamera::moveSpeed);
    t.field("turnSpeed", &FollowCamera::turnSpeed);
    t.field("rollSpeed", &FollowCamera::rollSpeed);
    t.field("followVelocity", &FollowCamera::followVelocity);
    t.field("followTilt", &FollowCamera::followTilt);
}

void FollowCamera::find_target() {
    // A target already set is kept. Since each step asks again, a player that appears later is
    // still found.
    if (target || !autoTargetPlayer) return;
    if (GameObject* player = engine().find_with_tag("Player")) target.reset(&player->transform());
}

void FollowCamera::onStart() {
    find_target();
}

void FollowCamera::onFixedUpdate() {
    if (updateType == UpdateType::FixedUpdate) follow(Time::delta_time());
}

void FollowCamera::onLateUpdate() {
    if (updateType == UpdateType::LateUpdate) follow(Time::delta_time());
}

void FollowCamera::follow(float dt) {
    find_target();
    if (!target || dt <= 0.0f) return;
    Transform& me = transform();
    const Vector3 goal = target->position();
    // Forgetting the old position on a change of target keeps the gap between the two from being
    // taken for movement.
    if (last_target_ != target.get()) has_last_ = false;
    last_target_ = target.get();
    Vector3 heading = target->forward();
    if (followVelocity && has_last_) {
        const Vector3 moved = goal - last_target_position_;
        // Moves under about 0.0001 units give no dependable direction, so the target's forward
        // axis stands in.
        if (moved.sqr_magnitude() > 1e-8f) heading = moved.normalized();
    }
    last_target_position_ = goal;
    has_last_ = true;

    // At 0.02 s and speed 3 this closes 6% of the gap.
    me.set_position(Vector3::lerp(me.position(), goal, dt * moveSpeed));

    Vector3 up = Vector3::up();
    if (followTilt) {
        up = Vector3::slerp(me.up(), target->up(), mathf::clamp01(dt * rollSpeed));
    } else {
        // Without tilt the heading is flattened to keep the camera level.
        heading.y = 0.0f;
        if (heading.sqr_magnitude() < 1e-8f) return;  // straight up or down: keep turning later
    }
    const Quaternion wanted = Quaternion::look_rotation(heading, up);
    me.set_rotation(Quaternion::slerp(me.rotation(), wanted, mathf::clamp01(dt * turnSpeed)));
}

}  // namespace runtime
