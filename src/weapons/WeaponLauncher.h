/*
 * Keeps a launcher's settings and its running state side by side as public fields, which describe
 * registers by name so they can be set from data. WeaponController writes OnActive, TargetTag and
 * ShowCrosshair, and Shoot and the frame steps change the rest of the running state. Times are in
 * seconds on the engine's clock.
 */
#pragma once

#include <string>
#include <vector>

#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/Transform.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/camera/Camera.h"
#include "runtime/ui/Sprite.h"
#include "weapons/WeaponBase.h"

namespace runtime {
struct Template;
}

namespace Armament {

// One weapon slot: fires its projectile template at a fire interval with a
// magazine and reload, keeps a lock for seeking weapons, aims along its
// forward axis (or through the screen pointer) and draws crosshair and lock
// markers.
class WeaponLauncher : public WeaponBase {
  public:
    bool OnActive = false;
    bool OnScreenAiming = false;
    // Firing points used in turn; when empty, shots leave from the launcher's own transform.
    std::vector<runtime::Ref<runtime::Transform>> MissileOuter;
    runtime::Resource<runtime::Template> Missile;
    float FireRate = 0.1f;
    float Spread = 1.0f;
    // Applied only when RigidbodyProjectile is set and the projectile has a body.
    float ForceShoot = 8000.0f;
    runtime::Vector3 ShakeForce = runtime::Vector3(0.0f, 1.0f, 0.0f);
    int NumBullet = 1;
    int Ammo = 10;
    // What a finished reload sets Ammo to; rounds are not added up.
    int AmmoMax = 10;
    bool InfinityAmmo = false;
    float ReloadTime = 1.0f;
    bool ShowHUD = true;
    int MaxAimRange = 10000;
    bool ShowCrosshair = true;
    bool SnapCrosshair = false;
    runtime::Resource<runtime::Sprite> Icon;
    runtime::Resource<runtime::Sprite> CrosshairTexture;
    runtime::Resource<runtime::Sprite> TargetLockOnTexture;
    runtime::Resource<runtime::Sprite> TargetLockedTexture;
    float DistanceLock = 200.0f;
    float TimeToLock = 2.0f;
    // A cosine, so a larger value means a narrower lock cone.
    float AimDirection = 0.8f;
    bool Seeker = false;
    runtime::Resource<runtime::Template> Shell;
    float ShellLifeTime = 4.0f;
    std::vector<runtime::Ref<runtime::Transform>> ShellOuter;
    int ShellOutForce = 300;
    runtime::Resource<runtime::Template> Muzzle;
    float MuzzleLifeTime = 2.0f;
    std::vector<runtime::Resource<runtime::AudioClip>> SoundGun;
    runtime::Resource<runtime::AudioClip> SoundReloading;
    runtime::Resource<runtime::AudioClip> SoundReloaded;
    // The time of the last Unlock, from which TimeToLock is measured; not a counter.
    float timetolockcount = 0.0f;
    float nextFireTime = 0.0f;
    // The current lock, separate from the inherited Target.
    runtime::Ref<runtime::GameObject> target;
    runtime::Vector3 torqueTemp;
    float reloadTimeTemp = 0.0f;
    runtime::Ref<runtime::AudioSource> audioSource;
    bool Reloading = false;
    // Share of the reload still to go, falling from 1 to 0.
    float ReloadingProcess = 0.0f;
    runtime::Resource<runtime::Template> CrosshairObject;
    runtime::Ref<runtime::GameObject> crosshair;
    runtime::Vector3 AimPoint;
    runtime::Ref<runtime::GameObject> AimObject;
    runtime::Ref<runtime::Camera> CurrentCamera;
    // Smoothed screen position that trails the projected AimPoint.
    runtime::Vector3 crosshairPos;
    // Outlet for the next shot, already moved on when Shoot returns.
    int currentOuter = 0;

    static constexpr const char* type_name = "Armament::WeaponLauncher";
    static void describe(runtime::TypeBuilder<WeaponLauncher>& t);

    void onStart() override;
    void onUpdate() override;
    void onFixedUpdate() override;
    void onGUI() override;

    void Shoot();
    void Unlock();

  private:
    // True for a tagged object in the lock cone and range.
    bool InLockCone(const runtime::GameObject& object, float& distance) const;
    void SearchLock(double now);
    void DrawCentred(const runtime::Resource<runtime::Sprite>& picture,
                     const runtime::Vector3& screen_point, float screen_height) const;

    std::vector<runtime::GameObject*> found_;  // reused each frame: no allocation per search
};

}  // namespace Armament
