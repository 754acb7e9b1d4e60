/*
 * Runs one weapon slot from trigger to projectile. onFixedUpdate casts the aiming ray and leaves
 * AimPoint and AimObject; onUpdate uses AimObject to find a lock, drops a lock that has strayed
 * and runs the reload; onGUI draws from the same state. Shoot, called from outside, hands the
 * current lock and the tags to each projectile it spawns. Those three steps do nothing much while
 * OnActive is false, but Shoot does not look at that flag.
 */
#include "weapons/WeaponLauncher.h"

#include <limits>
#include <map>
#include <memory>

#include "runtime/Engine.h"
#include "runtime/Random.h"
#include "runtime/Template.h"
#include "runtime/Time.h"
#include "runtime/input/InputState.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/RaycastHit.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/ui/Gui.h"
#include "runtime/ui/Texture.h"
#include "weapons/DamageBase.h"
#include "weapons/WeaponSystem.h"

namespace Armament {

namespace {

// The immediate-mode GUI draws textures; the launcher's pictures are sprites
// of the same pixels. One texture per sprite, made on first use.
runtime::Resource<runtime::Texture> texture_of(const runtime::Resource<runtime::Sprite>& sprite) {
    // The key shares ownership of the sprite, so a sprite stays alive while cached and its address
    // cannot come to mean another one. Callers must pass a non-empty resource, since a miss reads
    // through it.
    static std::map<std::shared_ptr<const runtime::Sprite>, runtime::Resource<runtime::Texture>>
        made;
    auto it = made.find(sprite.shared());
    if (it != made.end()) return it->second;
    auto texture = std::make_shared<runtime::Texture>();
    texture->path = sprite.path();
    texture->name = sprite->name;
    texture->image = sprite->image;
    runtime::Resource<runtime::Texture> resource(sprite.path(), std::move(texture));
    made.emplace(sprite.shared(), resource);
    return resource;
}

// Reads the tag from the template's data without making a copy of the object; a missing or
// non-text tag counts as "Untagged".
std::string template_tag(const runtime::Template& t) {
    auto it = t.object.find("tag");
    return it != t.object.end() && it->is_string() ? it->get<std::string>() : "Untagged";
}

}  // namespace

void WeaponLauncher::describe(runtime::TypeBuilder<WeaponLauncher>& t) {
    t.base<WeaponBase>();
    t.field("OnActive", &WeaponLauncher::OnActive);
    t.field("OnScreenAiming", &WeaponLauncher::OnScreenAiming);
    t.field("MissileOuter", &WeaponLauncher::MissileOuter);
    t.field("Missile", &WeaponLauncher::Missile);
    t.field("FireRate", &WeaponLauncher::FireRate);
    t.field("Spread", &WeaponLauncher::Spread);
    t.field("ForceShoot", &WeaponLauncher::ForceShoot);
    t.field("ShakeForce", &WeaponLauncher::ShakeForce);
    t.field("NumBullet", &WeaponLauncher::NumBullet);
    t.field("Ammo", &WeaponLauncher::Ammo);
    t.field("AmmoMax", &WeaponLauncher::AmmoMax);
    t.field("InfinityAmmo", &WeaponLauncher::InfinityAmmo);
    t.field("ReloadTime", &WeaponLauncher::ReloadTime);
    t.field("ShowHUD", &WeaponLauncher::ShowHUD);
    t.field("MaxAimRange", &WeaponLauncher::MaxAimRange);
    t.field("ShowCrosshair", &WeaponLauncher::ShowCrosshair);
    t.field("SnapCrosshair", &WeaponLauncher::SnapCrosshair);
    t.field("Icon", &WeaponLauncher::Icon);
    t.field("CrosshairTexture", &WeaponLauncher::CrosshairTexture);
    t.field("TargetLockOnTexture", &WeaponLauncher::TargetLockOnTexture);
    t.field("TargetLockedTexture", &WeaponLauncher::TargetLockedTexture);
    t.field("DistanceLock", &WeaponLauncher::DistanceLock);
    t.field("TimeToLock", &WeaponLauncher::TimeToLock);
    t.field("AimDirection", &WeaponLauncher::AimDirection);
    t.field("Seeker", &WeaponLauncher::Seeker);
    t.field("Shell", &WeaponLauncher::Shell);
    t.field("ShellLifeTime", &WeaponLauncher::ShellLifeTime);
    t.field("ShellOuter", &WeaponLauncher::ShellOuter);
    t.field("ShellOutForce", &WeaponLauncher::ShellOutForce);
    t.field("Muzzle", &WeaponLauncher::Muzzle);
    t.field("MuzzleLifeTime", &WeaponLauncher::MuzzleLifeTime);
    t.field("SoundGun", &WeaponLauncher::SoundGun);
    t.field("SoundReloading", &WeaponLauncher::SoundReloading);
    t.field("SoundReloaded", &WeaponLauncher::SoundReloaded);
    t.field("timetolockcount", &WeaponLauncher::timetolockcount);
    t.field("nextFireTime", &WeaponLauncher::nextFireTime);
    t.field("target", &WeaponLauncher::target);
    t.field("torqueTemp", &WeaponLauncher::torqueTemp);
    t.field("reloadTimeTemp", &WeaponLauncher::reloadTimeTemp);
    t.field("audioSource", &WeaponLauncher::audioSource);
    t.field("Reloading", &WeaponLauncher::Reloading);
    t.field("ReloadingProcess", &WeaponLauncher::ReloadingProcess);
    t.field("CrosshairObject", &WeaponLauncher::CrosshairObject);
    t.field("crosshair", &WeaponLauncher::crosshair);
    t.field("AimPoint", &WeaponLauncher::AimPoint);
    t.field("AimObject", &WeaponLauncher::AimObject);
    t.field("CurrentCamera", &WeaponLauncher::CurrentCamera);
    t.field("crosshairPos", &WeaponLauncher::crosshairPos);
    t.field("currentOuter", &WeaponLauncher::currentOuter);
    t.operation("Shoot", &WeaponLauncher::Shoot);
    t.operation("Unlock", &WeaponLauncher::Unlock);
}

void WeaponLauncher::onStart() {
    // The root stands for the whole craft, so shots ignore the aircraft and not just this
    // launcher's object.
    if (!Owner) Owner = &game_object().root();
    if (!audioSource) audioSource = get_component<runtime::AudioSource>();
    if (!audioSource) audioSource = game_object().add_component<runtime::AudioSource>();
    if (CrosshairObject && !crosshair) {
        crosshair =
            engine().instantiate(*CrosshairObject, AimPoint, runtime::Quaternion::identity());
        // Starts hidden; onUpdate shows it once the slot is active.
        if (crosshair) crosshair->set_active(false);
    }
}

/* FIRING */

void WeaponLauncher::Shoot() {
    // Infinite ammo puts the count back to 1 on each call, so the decrement below ends at 0 and
    // never goes negative.
    if (InfinityAmmo) {
        Ammo = 1;
    } else if (Ammo < 1) {
        return;
    }
    const double now = runtime::Time::time();
    // nextFireTime already holds the last shot's time plus FireRate, and the test adds FireRate
    // again. With 0.1, a shot at 5.0 stores 5.1 and the next one passes only after 5.2.
    if (now <= static_cast<double>(nextFireTime) + FireRate) return;
    nextFireTime = static_cast<float>(now);
    // Each shot gives the spinning part its full speed again; onUpdate lets it run down.
    torqueTemp = TorqueSpeedAxis;
    Ammo -= 1;
    if (!Owner) Owner = &game_object().root();

    runtime::Vector3 point = transform().position();
    runtime::Quaternion rotation = transform().rotation();
    if (!MissileOuter.empty()) {
        // The index is a registered field and the list can change, so it is checked before use.
        // Two outlets fire 0, 1, 0, 1; an empty entry fires from the launcher's own pose and still
        // uses up its turn.
        if (currentOuter < 0 || currentOuter >= static_cast<int>(MissileOuter.size()))
            currentOuter = 0;
        if (runtime::Transform* outer =
                MissileOuter[static_cast<std::size_t>(currentOuter)].get()) {
            point = outer->position();
            rotation = outer->rotation();
        }
        currentOuter = (currentOuter + 1) % static_cast<int>(MissileOuter.size());
    }

    if (Muzzle) WeaponSystem::Spawn(Muzzle, point, rotation, MuzzleLifeTime);

    const runtime::Vector3 forward = rotation * runtime::Vector3::forward();
    const runtime::Vector3 up = rotation * runtime::Vector3::up();
    // Without a Missile no projectile appears, yet the ammo, muzzle effect, casing and sound are
    // still spent.
    for (int i = 0; i < NumBullet && Missile; ++i) {
        // Spread 1 shifts each component of the unit forward vector by at most 0.01, roughly half
        // a degree to a side.
        runtime::Vector3 spread(runtime::Random::range(-Spread, Spread) / 100.0f,
                                runtime::Random::range(-Spread, Spread) / 100.0f,
                                runtime::Random::range(-Spread, Spread) / 100.0f);
        runtime::Vector3 direction = forward + spread;
        runtime::GameObject* shot =
            WeaponSystem::Spawn(Missile, point, runtime::Quaternion::look_rotation(direction, up));
        if (!shot) continue;
        // These values arrive only after Spawn has returned, so a projectile must not rely on them
        // while it is being created or enabled. The two IgnoreSelf calls cover the launcher's
        // object and the owner.
        if (auto* damage = shot->get_component<DamageBase>()) {
            damage->Owner = Owner;
            damage->TargetTag = TargetTag;
            damage->IgnoreTag = IgnoreTag;
            damage->IgnoreSelf(&game_object());
            damage->IgnoreSelf(Owner.get());
        }
        if (auto* mover = shot->get_component<WeaponBase>()) {
            mover->Owner = Owner;
            // The lock goes in here, not the inherited Target field; it is null when nothing is
            // locked, and the projectile then has no target.
            mover->Target = target;
            mover->TargetTag = TargetTag;
            mover->IgnoreTag = IgnoreTag;
        }
        auto* body = shot->get_component<runtime::Rigidbody>();
        // The shot first takes on the owner's velocity, so that it does not fall behind a fast
        // aircraft, and the force comes on top. An owner without a body leaves the shot's velocity
        // as it was.
        if (RigidbodyProjectile && body) {
            if (auto* carrier = Owner ? Owner->get_component<runtime::Rigidbody>() : nullptr)
                body->set_velocity(carrier->velocity());
            body->add_force(direction * ForceShoot);
        }
    }

    if (Shell) {
        // The launcher's own transform serves when there is no usable casing outlet at this index.
        runtime::Transform* at = &transform();
        if (currentOuter >= 0 && currentOuter < static_cast<int>(ShellOuter.size()) &&
            ShellOuter[static_cast<std::size_t>(currentOuter)])
            at = ShellOuter[static_cast<std::size_t>(currentOuter)].get();
        runtime::GameObject* shell =
            WeaponSystem::Spawn(Shell, at->position(), runtime::Random::rotation(), ShellLifeTime);
        if (auto* body = shell ? shell->get_component<runtime::Rigidbody>() : nullptr)
            body->add_force(at->forward() * static_cast<float>(ShellOutForce));
    }

    if (!SoundGun.empty() && audioSource && audioSource->is_active_and_enabled()) {
        // Relies on the integer range leaving out its upper end, because size() is not a valid
        // index.
        const auto& clip = SoundGun[static_cast<std::size_t>(
            runtime::Random::range(0, static_cast<int>(SoundGun.size())))];
        if (clip) audioSource->play_one_shot(clip);
    }

    nextFireTime += FireRate;
}

// Drops the lock and restarts the waiting time. With TimeToLock 2, an Unlock at 10.0 allows the
// next lock only after 12.0.
void WeaponLauncher::Unlock() {
    timetolockcount = static_cast<float>(runtime::Time::time());
    target.reset();
}

/* FRAME STEP: camera, spin, lock, reload */

bool WeaponLauncher::InLockCone(const runtime::GameObject& object, float& distance) const {
    // Tests range and angle only; callers choose the objects by tag. The distance is written even
    // when the answer is false, except that nothing more is computed at zero distance, where no
    // direction exists.
    runtime::Vector3 to = object.transform().position() - transform().position();
    distance = to.magnitude();
    if (distance <= 0.0f) return false;
    float cosine = runtime::Vector3::dot(transform().forward(), to / distance);
    // AimDirection is the cosine of the half-angle: 0.8 accepts up to about 37 degrees off the
    // nose.
    return cosine >= AimDirection && distance < DistanceLock;
}

// Sets the target but never clears it, so an existing lock survives a search that finds nothing.
// Tags are handled in order and a later tag with a match overwrites an earlier one.
void WeaponLauncher::SearchLock(double now) {
    const bool may_lock = now > static_cast<double>(timetolockcount) + TimeToLock;
    for (const std::string& tag : TargetTag) {
        engine().find_all_with_tag(tag, found_);
        if (found_.empty()) continue;
        // An object under the aiming ray wins over the nearest in the cone for its tag. Only its
        // distance is tested here; onUpdate checks the angle right after the search.
        if (AimObject && AimObject->compare_tag(tag)) {
            float distance = runtime::Vector3::distance(AimObject->transform().position(),
                                                        transform().position());
            if (distance < DistanceLock && may_lock) target = AimObject;
            continue;
        }
        runtime::GameObject* nearest = nullptr;
        float best = std::numeric_limits<float>::infinity();
        for (runtime::GameObject* candidate : found_) {
            float distance = 0.0f;
            if (!InLockCone(*candidate, distance)) continue;
            if (distance < best) {
                best = distance;
                nearest = candidate;
            }
        }
        // Once the wait is over this runs each update, so the lock can move to a candidate that
        // has come nearer.
        if (nearest && may_lock) target = nearest;
    }
}

void WeaponLauncher::onUpdate() {
    runtime::Camera* main = runtime::Camera::main();
    if (main && CurrentCamera.get() != main) CurrentCamera = main;

    // Comes before the OnActive return so that a slot just switched off still hides its crosshair.
    if (runtime::GameObject* cross = crosshair.get()) {
        if (cross->active_self() != OnActive) cross->set_active(OnActive);
        if (OnActive) cross->transform().set_position(AimPoint);
    }
    if (!OnActive) return;

    const double now = runtime::Time::time();
    const float dt = runtime::Time::delta_time();
    if (runtime::GameObject* spinning = TorqueObject.get()) {
        spinning->transform().rotate(torqueTemp * dt);
        // Takes off about the fraction dt of the spin per frame, 2 percent at a dt of 0.02, so it
        // fades out gradually.
        torqueTemp = runtime::Vector3::lerp(torqueTemp, runtime::Vector3::zero(), dt);
    }

    if (Seeker) SearchLock(now);

    // Runs after the search, so a lock made this frame is tested as well. Zero distance counts as
    // straight ahead, which keeps the lock and avoids dividing by zero.
    if (runtime::GameObject* locked = target.get()) {
        runtime::Vector3 to = locked->transform().position() - transform().position();
        float distance = to.magnitude();
        float cosine =
            distance > 0.0f ? runtime::Vector3::dot(transform().forward(), to / distance) : 1.0f;
        if (distance > DistanceLock || cosine <= AimDirection) Unlock();
    }

    // The Reloading flag lets the start time and sound be set once per reload. Until the magazine
    // is refilled, Ammo stays at 0 and Shoot refuses unless ammo is infinite.
    if (!Reloading && Ammo <= 0) {
        Unlock();
        Reloading = true;
        reloadTimeTemp = static_cast<float>(now);
        if (SoundReloading && audioSource) audioSource->play_one_shot(SoundReloading);
    }
    if (Reloading) {
        // Counts down from 1 to 0: with ReloadTime 1 and a start at 10.0, it is 0.75 at 10.25.
        ReloadingProcess = (ReloadTime + reloadTimeTemp - static_cast<float>(now)) / ReloadTime;
        if (now >= static_cast<double>(reloadTimeTemp) + ReloadTime) {
            Reloading = false;
            if (SoundReloaded && audioSource) audioSource->play_one_shot(SoundReloaded);
            Ammo = AmmoMax;
        }
    }
}

/* PHYSICS STEP: the aiming ray */

void WeaponLauncher::onFixedUpdate() {
    if (!OnActive) return;
    runtime::Vector3 origin = transform().position();
    runtime::Vector3 direction = transform().forward();
    // Pointer aiming starts at the camera instead of the weapon. Until onUpdate has found a
    // camera, the forward axis is used.
    if (OnScreenAiming && CurrentCamera) {
        const auto& pointer = engine().service<runtime::InputState>().mouse_position();
        runtime::Ray ray = CurrentCamera->screen_point_to_ray(pointer);
        origin = ray.origin;
        direction = ray.direction;
    }
    const float range = static_cast<float>(MaxAimRange);
    runtime::RaycastHit hit;
    if (runtime::Physics::raycast(origin, direction, hit, range) && SnapCrosshair) {
        runtime::GameObject* object = hit.game_object();
        // A hit on something with the projectile's own tag keeps the previous aim, so shots in
        // flight do not pull the crosshair towards themselves.
        if (Missile && object && object->tag() != template_tag(*Missile)) {
            AimPoint = hit.point;
            AimObject = object;
        }
        return;
    }
    // Reached on a miss, and on each step when SnapCrosshair is off; with AimObject empty, locking
    // then depends on the cone alone.
    AimPoint = origin + direction * range;
    AimObject.reset();
}

/* DRAWING */

void WeaponLauncher::DrawCentred(const runtime::Resource<runtime::Sprite>& picture,
                                 const runtime::Vector3& screen_point, float screen_height) const {
    // Also protects texture_of, which needs a real sprite.
    if (!picture) return;
    auto texture = texture_of(picture);
    // A 64 by 64 picture at (500, 300) on a screen 1080 high gets its top left corner at (468,
    // 748).
    float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    // Screen points count from the bottom, the GUI from the top.
    runtime::Gui::draw_texture(
        runtime::Rect(screen_point.x - w / 2, screen_height - screen_point.y - h / 2, w, h),
        texture);
}

void WeaponLauncher::onGUI() {
    runtime::Camera* camera = CurrentCamera.get();
    if (!OnActive || !camera) return;
    const float height =
        static_cast<float>(engine().service<runtime::InputState>().screen_height());
    if (Seeker && ShowHUD) {
        if (runtime::GameObject* locked = target.get()) {
            runtime::Vector3 p = camera->world_to_screen_point(locked->transform().position());
            // A positive z lies in front of the camera; a point behind it would otherwise project
            // onto the screen too.
            if (p.z > 0.0f) DrawCentred(TargetLockedTexture, p, height);
        }
        for (const std::string& tag : TargetTag) {
            // Overwrites the list SearchLock used, so neither may count on its contents
            // afterwards. A locked object inside the cone gets both markers.
            engine().find_all_with_tag(tag, found_);
            for (runtime::GameObject* candidate : found_) {
                float distance = 0.0f;
                if (!InLockCone(*candidate, distance)) continue;
                runtime::Vector3 p =
                    camera->world_to_screen_point(candidate->transform().position());
                if (p.z > 0.0f) DrawCentred(TargetLockOnTexture, p, height);
            }
        }
    }
    if (ShowCrosshair) {
        runtime::Vector3 aim = camera->world_to_screen_point(AimPoint);
        // Closes a fifth of the gap per call: 100 pixels become 80, then 64.
        crosshairPos = runtime::Vector3::lerp(crosshairPos, aim, 0.2f);
        DrawCentred(CrosshairTexture, crosshairPos, height);
    }
}

}  // namespace Armament
