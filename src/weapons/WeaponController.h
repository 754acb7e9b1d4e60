#pragma once

#include <string>
#include <vector>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Routine.h"

namespace Armament {

class WeaponLauncher;

// An aircraft's or turret's ordered weapon slots. On the player's jet slot 0
// is the cannon, 1 the rockets, 2 napalm, 3 the air-to-ground missile and 4
// the flares.
class WeaponController : public runtime::Component {
  public:
    std::vector<std::string> TargetTag{"Enemy"};
    std::vector<runtime::Ref<WeaponLauncher>> WeaponLists;
    int CurrentWeapon = 0;
    bool ShowCrosshair = true;

    static constexpr const char* type_name = "Armament::WeaponController";
    static void describe(runtime::TypeBuilder<WeaponController>& t);

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    // The launcher of slot CurrentWeapon, or null.
    WeaponLauncher* GetCurrentWeapon() const;
    // Select a slot and fire it once (computer pilots and turrets).
    void LaunchWeapon(int index);
    // Fire the current slot: slot 2 starts the napalm burst.
    void LaunchWeapon();
    runtime::Routine ShootNapalme(int index);
    void SwitchWeapon();
    // Every renderer below `weapon` is enabled exactly when `show` is true.
    void HideWeapon(runtime::GameObject* weapon, bool show);

  private:
    WeaponLauncher* slot(int index) const;
};

}  // namespace Armament
