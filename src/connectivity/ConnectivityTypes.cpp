/*
 * Adds six connectivity types to the registry the caller passes in; a new type of this group needs
 * its own add call here to be registered with them.
 */
#include "connectivity/ConnectivityTypes.h"

#include "connectivity/HomeNetworkchecking.h"
#include "connectivity/NetworkChecking.h"
#include "connectivity/ServerManager.h"
#include "connectivity/numbersave.h"
#include "connectivity/testing.h"
#include "connectivity/testping.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

void register_connectivity_types(runtime::Registry& r) {
    r.add<NetworkChecking>();
    r.add<HomeNetworkchecking>();
    r.add<testping>();
    r.add<numbersave>();
    r.add<testing>();
    r.add<ServerManager>();
}

}  // namespace MAINCONTROLLER
