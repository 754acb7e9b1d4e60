#include "profile/ProfileTypes.h"

#include "profile/DataObject.h"
#include "profile/PlayerData.h"
#include "profile/PlayerStatistics.h"
#include "profile/ServerLoadedData.h"
#include "profile/playersdata.h"
#include "profile/vsdata.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

void register_profile_types(runtime::Registry& r) {
    r.add_value<playersdata>();
    r.add_value<vsdata>();
    r.add_value<PlayerStatistics>();
    r.add_value<PlayerData>();
    r.add_value<ServerLoadedData>();
    r.add<DataObject>();
}

}  // namespace MAINCONTROLLER
