#pragma once

#include <vector>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

// The air-to-air missile fitted to an aircraft model, in the hangar and in battle:
// when it first runs, and each time it is enabled again (which
// discards a preview), it shows the stored item of its aircraft if the account owns it.
// Its damage bonus is the projectile's, read from the same stored key.
class T_Missile : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::T_Missile";

    // The aircraft index; -1: the aircraft this model is (fitting::aircraft_of).
    int carID = -1;
    int choice = 0;
    std::vector<runtime::Ref<runtime::GameObject>> Missiles;

    static void describe(runtime::TypeBuilder<T_Missile>& t);

    void onStart() override;
    void onEnable() override;
    // Hides every item model, then shows item `id` (if it exists) as `state` says.
    void SetMissile(int id, bool state);

  private:
    void fit();
    bool started_ = false;
};

}  // namespace MAINCONTROLLER
