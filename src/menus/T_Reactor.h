#pragma once

#include <vector>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

// The reactor fitted to an aircraft model, in the hangar and in battle: when
// it first runs it shows the stored reactor of its aircraft if the account
// owns it and sets `addedspeed` = 10 × its index, from which the battle starts
// its power gauge at 100 + `addedspeed`. A reactor not owned adds nothing.
// Enabled again, it shows the stored reactor again (a hangar model whose
// profile arrived after its first run); `addedspeed` is set once.
class T_Reactor : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::T_Reactor";

    // The aircraft index; -1: the aircraft this model is (fitting::aircraft_of).
    int carID = -1;
    int choice = 0;
    std::vector<runtime::Ref<runtime::GameObject>> Reactors;
    int addedspeed = 0;

    static void describe(runtime::TypeBuilder<T_Reactor>& t);

    void onStart() override;
    void onEnable() override;
    // Hides every item model, then shows item `id` (if it exists) as `state` says.
    void SetReactor(int id, bool state);

  private:
    // Shows the stored reactor if owned; false when it is not.
    bool fit();
    bool started_ = false;
};

}  // namespace MAINCONTROLLER
