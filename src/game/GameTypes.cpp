#include "game/GameTypes.h"

#include "game/demo/DemoBeacon.h"
#include "game/demo/DemoReceiver.h"
#include "game/demo/DemoSpinner.h"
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
}

}  // namespace game
