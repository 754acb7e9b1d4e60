#include "game/GameTypes.h"

#include "game/demo/DemoBeacon.h"
#include "game/demo/DemoReceiver.h"
#include "game/demo/DemoSpinner.h"
#include "profile/DataObject.h"
#include "profile/PlayerData.h"
#include "profile/PlayerStatistics.h"
#include "profile/ServerLoadedData.h"
#include "profile/playersdata.h"
#include "profile/vsdata.h"
#include "runtime/Registry.h"

namespace game {

void register_game_types() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    auto& r = runtime::Registry::global();
    r.add<Demo::DemoSpinner>("Demo::DemoSpinner");
    r.add<Demo::DemoReceiver>("Demo::DemoReceiver");
    r.add<Demo::DemoBeacon>("Demo::DemoBeacon");

    /* PROFILE */
    r.add_value<MAINCONTROLLER::playersdata>("MAINCONTROLLER::playersdata");
    r.add_value<MAINCONTROLLER::vsdata>("MAINCONTROLLER::vsdata");
    r.add_value<MAINCONTROLLER::PlayerStatistics>("MAINCONTROLLER::PlayerStatistics");
    r.add_value<MAINCONTROLLER::PlayerData>("MAINCONTROLLER::PlayerData");
    r.add_value<MAINCONTROLLER::ServerLoadedData>("MAINCONTROLLER::ServerLoadedData");
    r.add<MAINCONTROLLER::DataObject>("MAINCONTROLLER::DataObject");
}

}  // namespace game
