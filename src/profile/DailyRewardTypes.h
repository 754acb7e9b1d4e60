#pragma once

namespace MAINCONTROLLER {

// Registers the daily reward calendar, its window, its cards and records.
void register_daily_reward_types();

}  // namespace MAINCONTROLLER
