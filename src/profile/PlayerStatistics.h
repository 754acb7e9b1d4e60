#pragma once

#include <cstdint>

#include "runtime/Registry.h"

namespace MAINCONTROLLER {

// The player's statistics and balances as the backend holds them.
struct PlayerStatistics {
    std::int32_t playerxp = 0;     // experience toward the next level
    std::int32_t playerlevel = 1;  // 1 for a new player
    std::int32_t playercoin = 0;   // balance of "CO"
    std::int32_t playerruby = 0;   // balance of "RU"
    std::int32_t playerkills = 0;
    std::int32_t playerwins = 0;

    static constexpr const char* type_name = "MAINCONTROLLER::PlayerStatistics";
    static void describe(runtime::ValueTypeBuilder<PlayerStatistics>& t) {
        t.field("playerxp", &PlayerStatistics::playerxp);
        t.field("playerlevel", &PlayerStatistics::playerlevel);
        t.field("playercoin", &PlayerStatistics::playercoin);
        t.field("playerruby", &PlayerStatistics::playerruby);
        t.field("playerkills", &PlayerStatistics::playerkills);
        t.field("playerwins", &PlayerStatistics::playerwins);
    }
};

}  // namespace MAINCONTROLLER
