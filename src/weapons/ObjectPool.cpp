/*
 * Tracks whether a copy is in use and when it is done. SetDestroy sets an end time, onUpdate
 * watches it, and Release either resets and deactivates the copy for its pool manager or destroys
 * it. Reuse, called by the manager, places a resting copy and wakes it.
 */
#include "weapons/ObjectPool.h"

#include "runtime/Engine.h"
#include "runtime/GameObject.h"
#include "runtime/Time.h"
#include "runtime/graphics/ParticleSystem.h"
#include "weapons/ObjectPoolManager.h"

namespace Armament {

void ObjectPool::describe(runtime::TypeBuilder<ObjectPool>& t) {
    t.field("Active", &ObjectPool::Active);
    t.field("Prefab", &ObjectPool::Prefab);
    t.field("LifeTime", &ObjectPool::LifeTime);
    t.field("restPosition", &ObjectPool::restPosition);
    t.field("restRotation", &ObjectPool::restRotation);
    t.field("restScale", &ObjectPool::restScale);
    t.field("rigidbody", &ObjectPool::rigidbody);
    t.field("lineRenderer", &ObjectPool::lineRenderer);
    t.field("trailRenderer", &ObjectPool::trailRenderer);
    t.operation("Release", &ObjectPool::Release);
}

void ObjectPool::onCreate() {
    // This local pose and scale are what Release puts back, so they are taken before the copy is
    // moved by later use.
    restPosition = transform().local_position();
    restRotation = transform().local_rotation();
    restScale = transform().local_scale();
    if (!rigidbody) rigidbody = get_component<runtime::Rigidbody>();
    if (!lineRenderer)
        lineRenderer = game_object().get_component_in_children<runtime::LineRenderer>(true);
    if (!trailRenderer)
        trailRenderer = game_object().get_component_in_children<runtime::TrailRenderer>(true);
    if (LifeTime > 0.0f) SetDestroy(LifeTime);
}

void ObjectPool::onUpdate() {
    // A negative expires_at_ means no timer is running.
    if (Active && expires_at_ >= 0.0 && runtime::Time::time() >= expires_at_) Release();
}

bool ObjectPool::pooled() const {
    return static_cast<bool>(manager_);
}

// A value of 0 or less keeps the earlier LifeTime instead of cancelling it: with LifeTime 5,
// SetDestroy(0) at time 10 ends at 15. Only when LifeTime itself is not positive is the timer off.
void ObjectPool::SetDestroy(float lifetime) {
    if (lifetime > 0.0f) LifeTime = lifetime;
    expires_at_ = LifeTime > 0.0f ? runtime::Time::time() + LifeTime : -1.0;
}

void ObjectPool::ResetMotion() {
    if (runtime::Rigidbody* body = rigidbody.get()) {
        body->set_velocity(runtime::Vector3::zero());
        body->set_angular_velocity(runtime::Vector3::zero());
    }
    if (runtime::TrailRenderer* trail = trailRenderer.get()) trail->clear();
    if (runtime::LineRenderer* line = lineRenderer.get()) line->set_position_count(0);
}

void ObjectPool::Release() {
    expires_at_ = -1.0;
    runtime::GameObject& self = game_object();
    // Also the path for a copy whose manager no longer exists, since nothing would reuse it.
    if (!pooled()) {
        Active = false;
        engine().destroy(&self);
        return;
    }
    // A second release of a resting copy does nothing.
    if (!Active) return;
    Active = false;
    transform().set_local_scale(restScale);
    transform().set_local_pose(restPosition, restRotation);
    ResetMotion();
    for (runtime::ParticleSystem* p :
         self.get_components_in_children<runtime::ParticleSystem>(true)) {
        p->stop();
        p->clear();
    }
    // Comes last, after the pose, motion and particles have been reset.
    self.set_active(false);
}

void ObjectPool::Reuse(const runtime::Vector3& position, const runtime::Quaternion& rotation) {
    // Undoes any scaling by the previous user.
    transform().set_local_scale(restScale);
    transform().set_position_and_rotation(position, rotation);
    ResetMotion();
    // Set before activation, so components woken by it already see the copy as in use.
    Active = true;
    game_object().set_active(true);
    // The trail must not draw a streak from where the copy was last used.
    if (runtime::TrailRenderer* trail = trailRenderer.get()) trail->clear();
}

}  // namespace Armament
