#pragma once

#include <vector>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

// The armour fitted to an aircraft model, in the hangar and in battle. When
// it first runs it fits the stored armour of its aircraft if the account owns
// it: the item's model, 10 × index + 10 hit points on the damage manager above
// it and 5 × the stored wing index on the aeroplane's maximum engine power.
// A hangar model has neither, so there only the item model changes. Enabled
// again, it shows the stored armour again (a hangar model whose profile
// arrived after its first run); the bonuses are applied once.
class T_Armor : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::T_Armor";

    // The aircraft index; -1: the aircraft this model is (fitting::aircraft_of).
    int carID = -1;
    int choice = 0;
    std::vector<runtime::Ref<runtime::GameObject>> Armors;
    int addedarmor = 0;
    int addedspeed = 0;

    static void describe(runtime::TypeBuilder<T_Armor>& t);

    void onStart() override;
    void onEnable() override;
    // Hides every item model, then shows item `id` (if it exists) as `state` says.
    void SetArmor(int id, bool state);

  private:
    // Shows the stored armour if owned; false when it is not.
    bool fit();
    bool started_ = false;
};

}  // namespace MAINCONTROLLER
