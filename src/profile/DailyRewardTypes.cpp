/*
 * Enters the daily reward calendar's types in the global registry, each under its qualified name.
 */
#include "profile/DailyRewardTypes.h"

#include "profile/DailyRewardUI.h"
#include "profile/DailyRewards.h"
#include "profile/DailyRewardsInterface.h"
#include "profile/Reward.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

void register_daily_reward_types() {
    auto& r = runtime::Registry::global();
    // Reward and InitializeOutcome are registered as values, the three classes after them through
    // add.
    r.add_value<Reward>("MAINCONTROLLER::Reward");
    r.add_value<InitializeOutcome>("MAINCONTROLLER::InitializeOutcome");
    r.add<DailyRewards>("MAINCONTROLLER::DailyRewards");
    r.add<DailyRewardUI>("MAINCONTROLLER::DailyRewardUI");
    r.add<DailyRewardsInterface>("MAINCONTROLLER::DailyRewardsInterface");
}

}  // namespace MAINCONTROLLER
