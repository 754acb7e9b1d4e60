#include "bot/PilotBot.h"

#include <cmath>

#include "battle/GAME_MANAGER.h"
#include "flight/OtherEnemyManager.h"
#include "modes/wave_manager.h"
#include "runtime/Engine.h"
#include "runtime/GameObject.h"
#include "runtime/input/InputState.h"
#include "runtime/math/Mathf.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/RaycastHit.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/services/MarkerService.h"
#include "weapons/WeaponController.h"
#include "weapons/WeaponLauncher.h"

namespace game {

using runtime::GameObject;
using runtime::Vector3;
namespace mathf = runtime::mathf;

namespace {

bool is_ground(const GameObject* o) {
    for (; o; o = o->transform().parent() ? &o->transform().parent()->game_object() : nullptr) {
        if (o->compare_tag("Scene") || o->compare_tag("Airport")) return true;
    }
    return false;
}

}  // namespace

void PilotBot::on_frame_begin(runtime::Engine& engine) {
    if (!engine.has_active_scene()) return;
    const double now = engine.time_state().time;
    auto* manager = MAINCONTROLLER::GAME_MANAGER::instance.get();
    if (manager && manager->gameover_started() && settings_.quit_after_gameover >= 0.0) {
        if (gameover_at_ < 0.0) gameover_at_ = now;
        if (now - gameover_at_ >= settings_.quit_after_gameover) engine.request_quit();
    }
    GameObject* jet = engine.find_with_tag("Player");
    if (!jet) {
        trigger_ = false;  // a new jet starts with the trigger released
        return;
    }
    fly(engine, *jet);
}

GameObject* PilotBot::nearest_enemy(runtime::Engine& engine, const Vector3& from) {
    engine.find_all_with_tag("Enemy", enemies_);
    // The warships of the warship scene are tagged apart (the waves do not
    // count them): their hulls are fair game too, their turrets are not.
    engine.find_all_with_tag("Warship", warships_);
    for (GameObject* w : warships_)
        if (w->get_component<Stratoform::OtherEnemyManager>()) enemies_.push_back(w);
    GameObject* best = nullptr;
    float best_d2 = 0.0f;
    for (GameObject* e : enemies_) {
        float d2 = (e->transform().position() - from).sqr_magnitude();
        if (!best || d2 < best_d2) {
            best = e;
            best_d2 = d2;
        }
    }
    return best;
}

float PilotBot::ground_along(const Vector3& from, const Vector3& direction, float reach) {
    runtime::Physics::raycast_all(from, direction, hits_, reach, true);
    for (const auto& hit : hits_) {
        if (is_ground(hit.game_object())) return hit.distance;
    }
    return -1.0f;
}

void PilotBot::fly(runtime::Engine& engine, GameObject& jet) {
    const runtime::Transform& t = jet.transform();
    const Vector3 position = t.position();
    const Vector3 forward = t.forward();
    Vector3 velocity = forward * 100.0f;
    if (auto* body = jet.get_component<runtime::Rigidbody>()) {
        if (body->velocity().sqr_magnitude() > 1.0f) velocity = body->velocity();
    }
    const float speed = velocity.magnitude();

    // Terrain: how high above the ground, and whether the flight path or a
    // slightly lower one meets it within a few seconds.
    float below = ground_along(position, Vector3::down(), 5000.0f);
    const float clearance = below < 0.0f ? position.y : below;
    const float reach = std::max(300.0f, speed * settings_.look_ahead_seconds);
    const Vector3 path = velocity.normalized();
    const Vector3 lower = (path + Vector3::down() * 0.25f).normalized();
    const bool ground_ahead = ground_along(position, path, reach) >= 0.0f ||
                              ground_along(position, lower, reach * 0.6f) >= 0.0f;
    pulling_up_ = clearance < settings_.min_clearance || ground_ahead;

    GameObject* enemy = nearest_enemy(engine, position);
    if (!centre_) centre_ = engine.find("Kit SCENE/CenterOfBattle");
    GameObject* centre = centre_.get();
    if (enemy && centre) {
        // A chase that leaves the battle area is broken off: there is no
        // ground to fight over out there, and the enemies turn back anyway.
        Vector3 from_centre = position - centre->transform().position();
        from_centre.y = 0.0f;
        if (from_centre.magnitude() > settings_.battle_radius) enemy = nullptr;
    }
    // A turning fight that goes nowhere is broken off: fly out for a while,
    // then come back for a pass at the target from the front.
    const double now = engine.time_state().time;
    const float dt = engine.time_state().delta_time;
    if (enemy && now >= extend_until_) {
        Vector3 to_enemy = (enemy->transform().position() - position).normalized();
        if (Vector3::dot(forward, to_enemy) < 0.0f) {
            behind_for_ += dt;
        } else {
            behind_for_ = 0.0f;
        }
        if (behind_for_ > settings_.circling_seconds) {
            extend_until_ = now + settings_.extend_seconds;
            behind_for_ = 0.0f;
        }
    }
    if (now < extend_until_) enemy = nullptr;
    // A target on the ground or the sea is attacked in passes: run in from
    // far enough out that it stays ahead in the rocket cone while the lock
    // builds, fly over it, then run out straight before turning back.
    const Vector3 flat_forward = Vector3(forward.x, 0.0f, forward.z).normalized();
    if (enemy && now >= run_out_until_ && on_the_ground(*enemy)) {
        Vector3 across = enemy->transform().position() - position;
        across.y = 0.0f;
        const float d = across.magnitude();
        const bool passed =
            d < settings_.pass_distance || (d < settings_.run_in_distance * 0.5f &&
                                            Vector3::dot(flat_forward, across.normalized()) < 0.3f);
        if (passed) {
            run_out_until_ = now + settings_.run_out_seconds;
            run_out_heading_ = flat_forward;
        }
    }
    const bool running_out = now < run_out_until_;
    if (running_out) enemy = nullptr;
    Vector3 aim;
    Vector3 enemy_velocity;
    if (running_out) {
        aim = position + run_out_heading_ * 1000.0f;
        aim.y = position.y - clearance + settings_.cruise_clearance + 120.0f;
    } else if (enemy) {
        // Lead the target by the time a shell needs to get there.
        aim = enemy->transform().position();
        const float flight = (aim - position).magnitude() / (settings_.shot_speed + speed);
        enemy_velocity = target_velocity(*enemy, dt);
        aim = aim + enemy_velocity * flight;
    } else if (centre) {
        aim = centre->transform().position();
        aim.y = std::max(aim.y, position.y - clearance + settings_.cruise_clearance + 100.0f);
    } else {
        aim = position + Vector3(forward.x, 0.0f, forward.z) * 1000.0f;
    }
    Vector3 to_aim = aim - position;
    const float distance = to_aim.magnitude();
    Vector3 wanted = to_aim.normalized();
    const bool on_target =
        enemy && distance < settings_.fire_range &&
        Vector3::dot(forward, wanted) > std::cos(settings_.fire_cone_degrees * mathf::DEG2RAD);

    // Near the ground the bot never noses down toward a target below it,
    // except in a strafing run at a ground target, which the terrain check
    // above ends before the ground comes too close.
    const bool strafing = enemy && on_the_ground(*enemy);
    const float floor = strafing ? settings_.strafe_clearance : settings_.cruise_clearance;
    if (clearance < floor && wanted.y < 0.0f) wanted.y = 0.0f;
    wanted.y = mathf::clamp(wanted.y, -0.5f, 0.7f);
    wanted = wanted.normalized();

    // A missile warning on the radar: break hard across its path, as a
    // pilot would, and drop flares.
    const GameObject* missile = incoming_missile(engine, position);
    float horizontal = 0.0f, vertical = 0.0f;
    if (missile && !pulling_up_) {
        const Vector3 from_missile =
            t.inverse_transform_direction(position - missile->transform().position());
        horizontal = from_missile.x >= 0.0f ? 1.0f : -1.0f;
        vertical = -0.4f;
        set_stick(engine, horizontal, vertical);
        if (engine.time_state().time >= next_flares_) {
            if (auto* manager = MAINCONTROLLER::GAME_MANAGER::instance.get()) {
                if (trigger_) manager->cancel_invoke("shootinginvoke");
                trigger_ = false;
                manager->call("flares");
            }
            next_flares_ = engine.time_state().time + 4.0;
        }
        return;
    }
    if (pulling_up_) {
        vertical = -0.6f;  // wings level, nose up
    } else {
        const Vector3 local = t.inverse_transform_direction(wanted);
        const float off_heading = std::atan2(local.x, local.z);  // radians, right positive
        const float bank =
            mathf::clamp(off_heading * 2.0f, -1.0f, 1.0f) * settings_.max_bank_degrees;
        horizontal = bank / settings_.stick_degrees;
        float pitch = std::asin(mathf::clamp(wanted.y, -1.0f, 1.0f)) * mathf::RAD2DEG;
        // Banked far round, pulling the stick tightens the turn.
        const float off = std::abs(off_heading) * mathf::RAD2DEG;
        if (enemy && off > 15.0f && settings_.turn_pull > 0.0f)
            pitch = std::max(pitch, std::min(off, 45.0f) * settings_.turn_pull);
        vertical = mathf::clamp(-pitch / settings_.stick_degrees, -1.0f, 1.0f);
    }
    set_stick(engine, horizontal, vertical);
    set_boost(settings_.boost_distance >= 0.0f && enemy && !pulling_up_ &&
              distance > settings_.boost_distance);
    // Rockets: the first press in the cone arms them (the launcher only
    // searches for a lock while rockets are the current weapon); the next
    // presses wait for the lock, so the rockets home.
    const bool in_rocket_cone = enemy && !pulling_up_ && distance < settings_.rocket_range &&
                                Vector3::dot(forward, to_aim.normalized()) >
                                    std::cos(settings_.rocket_cone_degrees * mathf::DEG2RAD);
    // Against a ground or naval target the third weapon comes first when
    // the cockpit shows its button: the air-to-ground missile locks on like
    // the rockets, napalm is released when its burst would land on the
    // target.
    if (enemy && !pulling_up_ &&
        third_weapon(engine, jet, *enemy, strafing, velocity, enemy_velocity))
        return;
    const Armament::WeaponLauncher* rockets = launcher(jet, 1);
    const bool armed = rockets && rockets->OnActive;
    const bool locked = armed && rockets->target && !rockets->Reloading && rockets->Ammo > 0;
    if (enemy && !pulling_up_ && now >= next_rocket_ && (locked || (in_rocket_cone && !armed))) {
        press_rockets(engine);
        return;
    }
    // While the rockets are locking on, the cannon waits for a sure shot.
    const bool locking = armed && in_rocket_cone && !rockets->Reloading;
    hold_trigger(engine, jet, on_target && !pulling_up_ && !locking);
}

bool PilotBot::third_weapon(runtime::Engine& engine, GameObject& jet, GameObject& target,
                            bool on_ground, const Vector3& velocity,
                            const Vector3& target_velocity) {
    auto* manager = MAINCONTROLLER::GAME_MANAGER::instance.get();
    if (!manager || !manager->thirdweapon ||
        !manager->thirdweapon->game_object().active_in_hierarchy())
        return false;
    const bool missile = manager->wavemanager && manager->wavemanager->isbattleship;
    const Armament::WeaponLauncher* weapon = launcher(jet, missile ? 3 : 2);
    if (!weapon || weapon->Reloading || weapon->Ammo <= 0) return false;
    const double now = engine.time_state().time;
    const runtime::Transform& t = jet.transform();
    const Vector3 to = target.transform().position() - t.position();
    bool press = false;
    if (weapon->Seeker) {
        // The air-to-ground missile is for ships and ground targets only.
        if (!on_ground) return false;
        // Armed by a first press in its cone, then fired once locked on;
        // while the lock builds no other weapon is touched, since any other
        // button would take the launcher's turn.
        const bool in_cone = to.magnitude() < weapon->DistanceLock &&
                             Vector3::dot(t.forward(), to.normalized()) > weapon->AimDirection;
        if (weapon->OnActive && !weapon->target) {
            if (in_cone) release_trigger(*manager);
            return in_cone;
        }
        if (!weapon->OnActive && !in_cone) return false;
        if (now < next_third_) {
            release_trigger(*manager);
            return true;
        }
        next_third_ = now + (weapon->OnActive ? 0.6 : 2.5);
        press = true;
    } else {
        // Where a bomb let go now bursts (on the ground under a ground
        // target, else at its fuse) and where the target is by then.
        const Vector3 start = weapon->transform().position();
        const Vector3 thrown = velocity + t.forward() * settings_.napalm_push;
        const Vector3 at = target.transform().position();
        Vector3 burst = start;
        float when = 0.0f;
        for (; when <= settings_.napalm_fuse; when += 0.05f) {
            burst = start + thrown * when + Vector3(0.0f, -4.905f * when * when, 0.0f);
            if (on_ground && burst.y <= at.y) break;
        }
        press = Vector3::distance(burst, at + target_velocity * when) < settings_.napalm_radius;
    }
    if (!press) return false;
    release_trigger(*manager);
    manager->call("shootnapalm");
    return true;
}

void PilotBot::release_trigger(MAINCONTROLLER::GAME_MANAGER& manager) {
    if (trigger_) manager.cancel_invoke("shootinginvoke");
    trigger_ = false;
}

Vector3 PilotBot::target_velocity(GameObject& target, float dt) {
    const Vector3 at = target.transform().position();
    Vector3 moved;
    // A body moved by its transform (a bomber, a ship) has no velocity of
    // its own: its motion since the last frame stands in.
    if (tracked_ == &target && dt > 0.0f) moved = (at - tracked_at_) / dt;
    tracked_ = &target;
    tracked_at_ = at;
    if (auto* body = target.get_component<runtime::Rigidbody>()) {
        if (!body->isKinematic) return body->velocity();
    }
    return moved;
}

bool PilotBot::on_the_ground(GameObject& target) {
    if (!target.get_component<Stratoform::OtherEnemyManager>()) return false;
    return ground_along(target.transform().position() + Vector3::up() * 5.0f, Vector3::down(),
                        60.0f) >= 0.0f;
}

const Armament::WeaponLauncher* PilotBot::launcher(GameObject& jet, int slot) {
    auto* weapons = jet.get_component<Armament::WeaponController>();
    if (!weapons || slot < 0 || slot >= static_cast<int>(weapons->WeaponLists.size()))
        return nullptr;
    return weapons->WeaponLists[static_cast<std::size_t>(slot)].get();
}

const GameObject* PilotBot::incoming_missile(runtime::Engine& engine, const Vector3& from) {
    if (!radar_) {
        GameObject* radar = engine.find("RadarManager");
        radar_ = radar ? radar->get_component<runtime::MarkerService>() : nullptr;
    }
    runtime::MarkerService* markers = radar_.get();
    if (!markers) return nullptr;
    const GameObject* nearest = nullptr;
    float best = settings_.missile_warning_range;
    for (const auto& m : markers->markers()) {
        if (m.kind != 1 || !m.target) continue;
        float d = Vector3::distance(m.target->position(), from);
        if (d < best) {
            best = d;
            nearest = &m.target->game_object();
        }
    }
    return nearest;
}

void PilotBot::set_boost(bool on) {
    auto* manager = MAINCONTROLLER::GAME_MANAGER::instance.get();
    if (!manager || on == boosting_) return;
    // The boost button pays with power; the cockpit falls back to cruise by
    // itself when the power runs low.
    manager->call(on ? "speedup" : "simplespeedactivate");
    boosting_ = on;
}

void PilotBot::press_rockets(runtime::Engine& engine) {
    auto* manager = MAINCONTROLLER::GAME_MANAGER::instance.get();
    if (!manager || !manager->type().has_operation("shootrocket")) return;
    if (trigger_) manager->cancel_invoke("shootinginvoke");
    trigger_ = false;
    manager->call("shootrocket");
    next_rocket_ = engine.time_state().time + settings_.rocket_interval;
}

void PilotBot::set_stick(runtime::Engine& engine, float horizontal, float vertical) {
    if (stick_sent_ && std::abs(horizontal - horizontal_) < 1e-3f &&
        std::abs(vertical - vertical_) < 1e-3f)
        return;
    auto& input = engine.service<runtime::InputState>();
    input.set_device_axis("Horizontal", horizontal);
    input.set_device_axis("Vertical", vertical);
    horizontal_ = horizontal;
    vertical_ = vertical;
    stick_sent_ = true;
}

void PilotBot::hold_trigger(runtime::Engine& engine, GameObject& jet, bool held) {
    auto* manager = MAINCONTROLLER::GAME_MANAGER::instance.get();
    const bool button = manager && manager->type().has_operation("shootminigun");
    if (button) {
        // The cockpit's cannon button: pressing starts the repeated shots,
        // releasing cancels them.
        if (held && !trigger_) manager->call("shootminigun");
        if (!held && trigger_) manager->cancel_invoke("shootinginvoke");
    } else if (held) {
        const double now = engine.time_state().time;
        if (now >= next_shot_) {
            if (auto* weapons = jet.get_component<Armament::WeaponController>())
                weapons->LaunchWeapon(0);
            next_shot_ = now + 0.1;
        }
    }
    trigger_ = held;
}

}  // namespace game
