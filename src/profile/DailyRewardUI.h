#pragma once

#include <cstdint>

#include "profile/DailyRewardState.h"
#include "profile/Reward.h"
#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/math/Color.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Text.h"

namespace MAINCONTROLLER {

// One card of the daily reward calendar: its day, the reward's amount and
// picture, and a background coloured by its state. The optional marks show
// the player at a glance which card waits today and which are taken.
class DailyRewardUI : public runtime::Component {
  public:
    bool showRewardName = false;
    runtime::Ref<runtime::Text> textDay;
    runtime::Ref<runtime::Text> textReward;
    runtime::Ref<runtime::Image> imageRewardBackground;
    runtime::Ref<runtime::Image> imageReward;
    runtime::Color colorClaim = runtime::Color::white();
    runtime::Color colorUnclaimed = runtime::Color::white();
    // Counted from 1.
    std::int32_t day = 0;
    Reward reward;
    DailyRewardState state = DailyRewardState::UNCLAIMED_UNAVAILABLE;
    // Shown in state UNCLAIMED_AVAILABLE, and in CLAIMED.
    runtime::Ref<runtime::GameObject> availableMark;
    runtime::Ref<runtime::GameObject> claimedMark;

    static constexpr const char* type_name = "MAINCONTROLLER::DailyRewardUI";
    static void describe(runtime::TypeBuilder<DailyRewardUI>& t);

    // Shows the day, the reward text and the reward's picture.
    void Initialize();
    // Shows the state.
    void Refresh();
};

}  // namespace MAINCONTROLLER
