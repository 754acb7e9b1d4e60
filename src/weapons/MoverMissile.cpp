/*
 * Flies a missile along its nose in fixed steps and steers it in onUpdate, where it also
 * detonates, searches for targets and keeps its radar marker current. Target links these parts:
 * the search fills it, steering follows it or drops it, and the marker depends on it. Enabling
 * resets the target, speed and clock so that a pooled copy starts a new flight.
 */
#include "weapons/MoverMissile.h"

#include <limits>
#include <vector>

#include "runtime/Engine.h"
#include "runtime/Random.h"
#include "runtime/Time.h"
#include "runtime/physics/Rigidbody.h"
#include "weapons/Damage.h"
#include "weapons/ObjectPool.h"

namespace Armament {

void MoverMissile::describe(runtime::TypeBuilder<MoverMissile>& t) {
    t.base<WeaponBase>();
    t.field("Damping", &MoverMissile::Damping);
    t.field("Speed", &MoverMissile::Speed);
    t.field("SpeedMax", &MoverMissile::SpeedMax);
    t.field("SpeedMult", &MoverMissile::SpeedMult);
    t.field("Noise", &MoverMissile::Noise);
    t.field("TargetLockDirection", &MoverMissile::TargetLockDirection);
    t.field("DistanceLock", &MoverMissile::DistanceLock);
    t.field("DurationLock", &MoverMissile::DurationLock);
    t.field("Seeker", &MoverMissile::Seeker);
    t.field("LifeTime", &MoverMissile::LifeTime);
    t.field("locked", &MoverMissile::locked);
    t.field("timetorock", &MoverMissile::timetorock);
    t.field("timeCount", &MoverMissile::timeCount);
    t.field("speedTemp", &MoverMissile::speedTemp);
    t.field("offScreenArrow", &MoverMissile::offScreenArrow);
}

void MoverMissile::onCreate() {
    speedTemp = Speed;
    if (!objectPool) objectPool = get_component<ObjectPool>();
    if (objectPool) objectPool->LifeTime = LifeTime;
}

// Ends the flight through the pool component when there is one, which decides between keeping and
// destroying the copy; otherwise the engine destroys it after LifeTime.
void MoverMissile::ScheduleEnd() {
    if (objectPool) {
        objectPool->SetDestroy(LifeTime);
    } else {
        engine().destroy(&game_object(), LifeTime);
    }
}

void MoverMissile::onStart() {
    started_ = true;
    if (runtime::GameObject* radar = engine().find("RadarManager"))
        offScreenArrow = radar->get_component<runtime::MarkerService>();
    // The pool manager may have added the pooling state after creation.
    if (!objectPool) objectPool = get_component<ObjectPool>();
    ScheduleEnd();
    timeCount = static_cast<float>(runtime::Time::time());
}

void MoverMissile::onEnable() {
    // A reused copy must not chase its last target. Whoever launches it therefore has to set
    // Target after enabling it.
    Target.reset();
    Speed = speedTemp;
    timeCount = static_cast<float>(runtime::Time::time());
    if (started_ && objectPool) objectPool->SetDestroy(LifeTime);
}

void MoverMissile::onDisable() {
    // A pooled missile waiting for reuse must not stay on the radar.
    if (offScreenArrow) offScreenArrow->RemoveIndicator(transform());
}

void MoverMissile::onFixedUpdate() {
    const float dt = runtime::Time::delta_time();
    // Drawn afresh each step, so the missile jitters about its heading; zero Noise makes it fly
    // straight.
    runtime::Vector3 noise(runtime::Random::range(-Noise.x, Noise.x),
                           runtime::Random::range(-Noise.y, Noise.y),
                           runtime::Random::range(-Noise.z, Noise.z));
    runtime::Vector3 velocity = transform().forward() * (Speed * dt) + noise;
    if (auto* body = get_component<runtime::Rigidbody>()) {
        body->set_velocity(velocity);
    } else {
        transform().translate(velocity * dt, runtime::Space::World);
    }
    if (Speed < SpeedMax) Speed += SpeedMult * dt;
}

void MoverMissile::onUpdate() {
    // A copy resting in its pool must neither detonate nor look for targets.
    if (objectPool && objectPool->pooled() && !objectPool->Active) return;
    const double now = runtime::Time::time();
    // The half second of lead lets the damage run before the copy is removed: launched at 12 with
    // LifeTime 5, it detonates from 16.5 on. Moving timeCount to now keeps the next update from
    // detonating again.
    if (now >= static_cast<double>(timeCount) + LifeTime - 0.5) {
        if (auto* damage = get_component<Damage>()) damage->Active();
        timeCount = static_cast<float>(now);
    }
    if (runtime::GameObject* target = Target.get()) {
        runtime::Vector3 to = target->transform().position() - transform().position();
        // At zero distance there is no direction to turn toward.
        if (to.sqr_magnitude() > 0.0f) {
            runtime::Quaternion look = runtime::Quaternion::look_rotation(to);
            // Covers a share of the remaining angle, so the turn slows as the nose lines up: 0.02
            // s with Damping 3 closes 6 percent of it.
            transform().set_rotation(runtime::Quaternion::slerp(
                transform().rotation(), look, runtime::Time::delta_time() * Damping));
            // Measured after the turn. The default limit of 0.5 is the cosine of 60 degrees, so a
            // target further than that off the nose is lost.
            float cosine = runtime::Vector3::dot(transform().forward(), to.normalized());
            // The target has left the seeker's cone: fly on unguided.
            if (cosine < TargetLockDirection) Target.reset();
        }
    }
    if (Seeker) {
        // The wait is counted in updates, not seconds. With DurationLock 40 the counter climbs to
        // 41 and the 42nd update searches.
        if (timetorock > DurationLock) {
            timetorock = 0;
            if (!locked && !Target) SearchTarget();
        } else {
            timetorock += 1;
        }
    }
    // Follows steering and search, so a target won or lost in this update shows on the radar at
    // once.
    UpdateIncomingMarker();
    // SearchTarget sets locked, and a set flag blocks further searches, so it must be cleared once
    // the target is gone.
    if (!Target) locked = false;
}

// Picks the nearest object across all tags in TargetTag that lies within DistanceLock and inside
// the forward cone. Target stays as it was when nothing qualifies.
void MoverMissile::SearchTarget() {
    // Scratch list kept between calls to spare allocations; its pointers must not be used after
    // the call.
    static thread_local std::vector<runtime::GameObject*> found;
    const runtime::Vector3 here = transform().position();
    const runtime::Vector3 forward = transform().forward();
    float nearest = std::numeric_limits<float>::infinity();
    runtime::GameObject* best = nullptr;
    for (const std::string& tag : TargetTag) {
        engine().find_all_with_tag(tag, found);
        for (runtime::GameObject* candidate : found) {
            runtime::Vector3 to = candidate->transform().position() - here;
            float distance = to.magnitude();
            // Rejecting zero distance also protects the division below. The outer limit is
            // exclusive: at DistanceLock 70, an object exactly 70 away is refused.
            if (distance <= 0.0f || distance >= static_cast<float>(DistanceLock)) continue;
            if (runtime::Vector3::dot(forward, to / distance) < TargetLockDirection) continue;
            locked = true;
            // The strict comparison leaves a tie with the candidate found first, so tag order can
            // decide.
            if (distance < nearest) {
                nearest = distance;
                best = candidate;
            }
        }
    }
    if (best) Target = best;
}

void MoverMissile::UpdateIncomingMarker() {
    runtime::MarkerService* markers = offScreenArrow.get();
    if (!markers) return;
    if (Seeker && Target && Target->compare_tag("Player")) {
        // Checking the kind first avoids adding the same marker again on every update.
        if (markers->kind_of(transform()) != 1) markers->AddIndicator(transform(), 1);
    } else if (markers->has_marker(transform())) {
        markers->RemoveIndicator(transform());
    }
}

}  // namespace Armament
