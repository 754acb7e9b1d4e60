#pragma once

#include <cstdint>
#include <string>

#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/ui/Sprite.h"

namespace MAINCONTROLLER {

// One day of the daily reward calendar's row: `reward` of the unit "Ruby"
// (rubies, "RU") or "Currency" (coins, "CO"), shown with `sprite`.
struct Reward {
    std::string unit;
    std::int32_t reward = 0;
    runtime::Resource<runtime::Sprite> sprite;

    static constexpr const char* type_name = "MAINCONTROLLER::Reward";
    static void describe(runtime::ValueTypeBuilder<Reward>& t) {
        t.field("unit", &Reward::unit);
        t.field("reward", &Reward::reward);
        t.field("sprite", &Reward::sprite);
    }
};

// What the calendar's start reports: whether the stored claim could be read.
struct InitializeOutcome {
    bool error = false;
    std::string errorMessage;

    static constexpr const char* type_name = "MAINCONTROLLER::InitializeOutcome";
    static void describe(runtime::ValueTypeBuilder<InitializeOutcome>& t) {
        t.field("error", &InitializeOutcome::error);
        t.field("errorMessage", &InitializeOutcome::errorMessage);
    }
};

}  // namespace MAINCONTROLLER
