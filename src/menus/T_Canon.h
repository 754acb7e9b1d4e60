#pragma once

#include <vector>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

// The cannon fitted to an aircraft model, in the hangar and in battle. When
// it first runs, and each time it is enabled again, it fits the stored cannon
// of its aircraft if the account owns it and stores its index as
// "canoneffect", from which the player's cannon shells take their damage bonus.
class T_Canon : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::T_Canon";

    // The aircraft index; -1: the aircraft this model is (fitting::aircraft_of).
    int carID = -1;
    int choice = 0;
    std::vector<runtime::Ref<runtime::GameObject>> Canons;

    static void describe(runtime::TypeBuilder<T_Canon>& t);

    void onStart() override;
    void onEnable() override;
    // Hides every item model, then shows item `id` (if it exists) as `state` says.
    void SetCanon(int id, bool state);

  private:
    void fit();
    bool started_ = false;
};

}  // namespace MAINCONTROLLER
