/*
 * Enters Rotateneg and ROTATE in the global type registry, each under its full name with the
 * namespace.
 */
#include "battle/CockpitTypes.h"

#include "battle/ROTATE.h"
#include "battle/Rotateneg.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

void register_cockpit_types() {
    auto& r = runtime::Registry::global();
    r.add<Rotateneg>("MAINCONTROLLER::Rotateneg");
    r.add<ROTATE>("MAINCONTROLLER::ROTATE");
}

}  // namespace MAINCONTROLLER
