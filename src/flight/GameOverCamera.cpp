#include "flight/GameOverCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "flight/FlightSystem.h"
#include "runtime/Engine.h"
#include "runtime/GameObject.h"
#include "runtime/Time.h"
#include "runtime/Transform.h"
#include "runtime/math/Mathf.h"
#include "runtime/math/Quaternion.h"
#include "runtime/physics/Physics.h"
#include "weapons/DamageManager.h"

namespace Stratoform {

using runtime::GameObject;
using runtime::Quaternion;
using runtime::Vector3;
namespace mathf = runtime::mathf;

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Rays for the ground start this high and reach this far down.
constexpr float kSkyHeight = 20000.0f;
// Metres per second the camera climbs while terrain hides the focus, and
// sinks back once the view is clear.
constexpr float kClimbRate = 30.0f;
constexpr float kSinkRate = 4.0f;
// The last metres before the focus do not count as terrain in the way: a
// wreck lies on the ground, a gun stands on it.
constexpr float kFocusMargin = 4.0f;

// Ground and scenery have no rigid body; aircraft, missiles and ships do.
bool is_scenery(const runtime::RaycastHit& hit) {
    return hit.collider && !hit.rigidbody;
}

bool still_flying(GameObject* o) {
    if (!o || !o->active_in_hierarchy()) return false;
    auto* hp = o->get_component<Armament::DamageManager>();
    return !hp || hp->HP > 0;
}
}  // namespace

void GameOverCamera::describe(runtime::TypeBuilder<GameOverCamera>& t) {
    t.field("focus", &GameOverCamera::focus);
    t.field("focusPoint", &GameOverCamera::focusPoint);
    t.field("orbitDistance", &GameOverCamera::orbitDistance);
    t.field("orbitHeight", &GameOverCamera::orbitHeight);
    t.field("orbitSpeed", &GameOverCamera::orbitSpeed);
    t.field("moveSpeed", &GameOverCamera::moveSpeed);
    t.field("clearance", &GameOverCamera::clearance);
    t.field("watchRange", &GameOverCamera::watchRange);
    t.field("angle", &GameOverCamera::angle);
    t.field("climb", &GameOverCamera::climb);
}

GameOverCamera& GameOverCamera::take_over(GameObject& camera, GameObject* player) {
    auto* view = camera.get_component<GameOverCamera>();
    if (!view) view = camera.add_component<GameOverCamera>();
    view->Begin(player);
    return *view;
}

void GameOverCamera::Begin(GameObject* player) {
    if (started_) return;
    started_ = true;
    // Off the follow rig, which has nothing left to follow.
    if (transform().parent()) game_object().set_parent(nullptr, true);

    const Vector3 here = transform().position();
    const Vector3 end =
        player ? player->transform().position() : here + transform().forward() * 30.0f;
    focusPoint = end;
    focus = nullptr;
    auto* hp = player ? player->get_component<Armament::DamageManager>() : nullptr;
    const bool shot_down = hp && hp->HP <= 0;
    if (shot_down) {
        GameObject* killer = hp->LatestHit.get();
        if (killer && killer != player && still_flying(killer)) focus.reset(&killer->transform());
    } else if (player) {
        if (runtime::Transform* nearest = nearest_aircraft(end)) focus.reset(nearest);
    }

    const Vector3 f = focus_position();
    const Vector3 away(here.x - f.x, 0.0f, here.z - f.z);
    angle = away.sqr_magnitude() > 1e-4f ? std::atan2(away.x, away.z) / kDegToRad : 0.0f;
    climb = 0.0f;
}

Vector3 GameOverCamera::focus_position() const {
    return focus ? focus->position() : focusPoint;
}

runtime::Transform* GameOverCamera::nearest_aircraft(const Vector3& from) const {
    runtime::Transform* best = nullptr;
    float best_d2 = watchRange * watchRange;
    for (const char* tag : {"Enemy", "friend"}) {
        engine().find_all_with_tag(tag, found_);
        for (GameObject* o : found_) {
            // Aircraft only: a tank or a gun is no view of the air battle.
            if (!o->get_component<FlightSystem>() || !still_flying(o)) continue;
            const float d2 = (o->transform().position() - from).sqr_magnitude();
            if (d2 < best_d2) {
                best_d2 = d2;
                best = &o->transform();
            }
        }
    }
    return best;
}

float GameOverCamera::ground_height(const Vector3& at) const {
    std::vector<runtime::RaycastHit> hits;
    runtime::Physics::raycast_all(Vector3(at.x, kSkyHeight, at.z), Vector3(0.0f, -1.0f, 0.0f), hits,
                                  2.0f * kSkyHeight, true);
    for (const runtime::RaycastHit& hit : hits)
        if (is_scenery(hit)) return hit.point.y;
    return -std::numeric_limits<float>::infinity();
}

bool GameOverCamera::terrain_between(const Vector3& from, const Vector3& to) const {
    const Vector3 gap = to - from;
    const float length = gap.magnitude() - kFocusMargin;
    if (length <= 0.0f) return false;
    std::vector<runtime::RaycastHit> hits;
    runtime::Physics::raycast_all(from, gap, hits, length, true);
    for (const runtime::RaycastHit& hit : hits)
        if (is_scenery(hit)) return true;
    return false;
}

void GameOverCamera::onLateUpdate() {
    if (!started_) return;
    const float dt = runtime::Time::delta_time();
    if (dt <= 0.0f) return;
    // An aircraft watched and then gone leaves its last place to look at.
    if (focus) focusPoint = focus->position();
    const Vector3 f = focusPoint;

    angle = std::fmod(angle + orbitSpeed * dt, 360.0f);
    const float a = angle * kDegToRad;
    Vector3 wanted =
        f + Vector3(std::sin(a) * orbitDistance, orbitHeight + climb, std::cos(a) * orbitDistance);
    wanted.y = std::max(wanted.y, ground_height(wanted) + clearance);
    if (terrain_between(wanted, f)) {
        climb += kClimbRate * dt;
    } else if (climb > 0.0f && !terrain_between(wanted - Vector3(0.0f, 5.0f, 0.0f), f)) {
        climb = std::max(0.0f, climb - kSinkRate * dt);
    }

    runtime::Transform& me = transform();
    Vector3 position = Vector3::lerp(me.position(), wanted, mathf::clamp01(dt * moveSpeed));
    // The glide from where the battle left the camera never dips into a hill.
    position.y = std::max(position.y, ground_height(position) + clearance);
    const Vector3 look = f - position;
    Quaternion rotation = me.rotation();
    if (look.sqr_magnitude() > 1e-4f)
        rotation =
            Quaternion::slerp(rotation, Quaternion::look_rotation(look), mathf::clamp01(dt * 5.0f));
    me.set_position_and_rotation(position, rotation);
}

}  // namespace Stratoform
