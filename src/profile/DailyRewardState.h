#pragma once

namespace MAINCONTROLLER {

// What a card of the daily reward calendar shows.
enum class DailyRewardState { UNCLAIMED_AVAILABLE = 0, UNCLAIMED_UNAVAILABLE = 1, CLAIMED = 2 };

}  // namespace MAINCONTROLLER
