#pragma once

#include <vector>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

// The wings fitted to an aircraft model, in the hangar and in battle: when it
// first runs, and each time it is enabled again, it shows the stored wings of
// its aircraft if the account owns them. The engine power the wings add is
// applied by the armour (T_Armor).
class T_Wing : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::T_Wing";

    // The aircraft index; -1: the aircraft this model is (fitting::aircraft_of).
    int carID = -1;
    int choice = 0;
    std::vector<runtime::Ref<runtime::GameObject>> Wings;

    static void describe(runtime::TypeBuilder<T_Wing>& t);

    void onStart() override;
    void onEnable() override;
    // Hides every item model, then shows item `id` (if it exists) as `state` says.
    void SetWing(int id, bool state);

  private:
    void fit();
    bool started_ = false;
};

}  // namespace MAINCONTROLLER
