/*
 * Tells the runtime's registry about the profile's types, so that they are known to it by type.
 * Plain records go in through add_value, while the holder, managers and calendar classes go in
 * through add. The function keeps no state and only acts on the registry it is handed.
 */
#include "profile/ProfileTypes.h"

#include "profile/CloudManager.h"
#include "profile/CurrencyChange.h"
#include "profile/DailyRewardUI.h"
#include "profile/DailyRewards.h"
#include "profile/DailyRewardsInterface.h"
#include "profile/DataObject.h"
#include "profile/PlayCloudManager.h"
#include "profile/PlayerData.h"
#include "profile/PlayerStatistics.h"
#include "profile/PurchaseOrder.h"
#include "profile/Reward.h"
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
    // Its fields are a PlayerStatistics and lists of PlayerData, both registered just above.
    r.add_value<ServerLoadedData>();
    r.add<DataObject>();

    /* CLOUD */
    r.add_value<PurchaseOrder>();
    r.add_value<CurrencyChange>();
    r.add<CloudManager>();
    r.add<PlayCloudManager>();

    /* DAILY REWARDS */
    r.add_value<Reward>();
    // Declared in Reward.h next to Reward, hence no include of its own.
    r.add_value<InitializeOutcome>();
    r.add<DailyRewards>();
    r.add<DailyRewardUI>();
    r.add<DailyRewardsInterface>();
}

}  // namespace MAINCONTROLLER
