#include "connectivity/ConnectivityTypes.h"

#include "connectivity/HomeNetworkchecking.h"
#include "connectivity/NetworkChecking.h"
#include "connectivity/ServerManager.h"
#include "connectivity/numbersave.h"
#include "connectivity/testing.h"
#include "connectivity/testping.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

void register_connectivity_types() {
    auto& r = runtime::Registry::global();
    r.add<NetworkChecking>("MAINCONTROLLER::NetworkChecking");
    r.add<HomeNetworkchecking>("MAINCONTROLLER::HomeNetworkchecking");
    r.add<testping>("MAINCONTROLLER::testping");
    r.add<numbersave>("MAINCONTROLLER::numbersave");
    r.add<testing>("MAINCONTROLLER::testing");
    r.add<ServerManager>("MAINCONTROLLER::ServerManager");
}

}  // namespace MAINCONTROLLER
