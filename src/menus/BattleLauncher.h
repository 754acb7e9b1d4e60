#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

// The hangar's plain launcher until the menus arrive: one button per battle
// scene and mode. It stores "mode" and loads the battle as the menu will.
class BattleLauncher : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::BattleLauncher";
    static void describe(runtime::TypeBuilder<BattleLauncher>& t);

    // 0 wave survival, 1 the warship variant, 2 one-versus-one, 3 two-versus-two.
    void Launch(int choice);
};

}  // namespace MAINCONTROLLER
