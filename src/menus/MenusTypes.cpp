#include "menus/MenusTypes.h"

#include "menus/BattleLauncher.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

void register_menus_types(runtime::Registry& r) {
    r.add<BattleLauncher>();
}

}  // namespace MAINCONTROLLER
