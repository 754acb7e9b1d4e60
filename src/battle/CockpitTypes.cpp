#include "battle/CockpitTypes.h"

#include "runtime/Registry.h"

namespace MAINCONTROLLER {

void register_cockpit_types() {
    [[maybe_unused]] auto& r = runtime::Registry::global();
}

}  // namespace MAINCONTROLLER
