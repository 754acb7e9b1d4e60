/*
 * Aims an armed object at a tagged target and launches one weapon slot while the target is ahead.
 * onStart draws the start delay and looks up the weapon controller; after that onUpdate either
 * calls pickTarget or turns and fires, not both in one frame. The target reference drives the
 * cycle: pickTarget sets it, and onUpdate clears it once the pick is over three seconds old, so
 * the next frame searches again.
 */
#include "flight/AILook.h"

#include "runtime/Engine.h"
#include "runtime/Random.h"
#include "runtime/Time.h"
#include "runtime/Transform.h"
#include "runtime/math/Quaternion.h"
#include "weapons/WeaponController.h"

namespace Stratoform {

using runtime::GameObject;
using runtime::Quaternion;
using runtime::Vector3;

namespace {

constexpr float kFarAway = 2147483648.0f;
constexpr float kRepickSeconds = 3.0f;
// Fires inside a cone of about 26 degrees.
constexpr float kFireCone = 0.9f;

}  // namespace

void AILook::describe(runtime::TypeBuilder<AILook>& t) {
    t.field("TargetTag", &AILook::TargetTag);
    t.field("indexWeapon", &AILook::indexWeapon);
    t.field("target", &AILook::target);
    t.field("weapon", &AILook::weapon);
    t.field("timeAIattack", &AILook::timeAIattack);
    t.field("delay", &AILook::delay);
    t.field("RandomDelay", &AILook::RandomDelay);
}

void AILook::onStart() {
    delay = runtime::Random::range(0.0f, RandomDelay);
    weapon = get_component<Armament::WeaponController>();
}

void AILook::onUpdate() {
    const float now = static_cast<float>(runtime::Time::time());
    // The delay is compared with the runtime clock, not with time since onStart, so a delay of 6
    // no longer holds back an object started at 60.
    if (now < delay) return;
    if (!target) {
        pickTarget(now);
        return;
    }
    runtime::Transform& tf = transform();
    const Vector3 to = target->transform().position() - tf.position();
    // Covers a fraction of the remaining turn each frame: with a delta of 0.02 s that is 6
    // percent, so the turn slows as it closes in.
    tf.set_rotation(Quaternion::lerp(tf.rotation(), Quaternion::look_rotation(to),
                                     runtime::Time::delta_time() * 3.0f));
    if (Vector3::dot(tf.forward(), to.normalized()) > kFireCone && weapon)
        weapon->LaunchWeapon(indexWeapon);
    // Re-pick even a target still in the cone, so a nearer one gets its turn.
    if (now > timeAIattack + kRepickSeconds) target = nullptr;
}

void AILook::pickTarget(float now) {
    const Vector3 position = transform().position();
    const int slots = weapon ? static_cast<int>(weapon->WeaponLists.size()) : 0;
    for (const std::string& tag : TargetTag) {
        // The limit starts over for each tag, so the order of TargetTag matters: a later tag with
        // a candidate replaces an earlier tag's pick.
        float best = kFarAway;
        engine().find_all_with_tag(tag, candidates_);
        for (GameObject* candidate : candidates_) {
            if (candidate == &game_object()) continue;
            const float d = Vector3::distance(position, candidate->transform().position());
            if (d >= best) continue;
            target = candidate;
            // Slot and time are set again for each nearer candidate; those of the last one
            // accepted stand.
            indexWeapon = runtime::Random::range(0, slots);
            timeAIattack = now;
            best = d;
        }
    }
}

}  // namespace Stratoform
