#pragma once

#include "profile/playersdata.h"

namespace MAINCONTROLLER {

// The versus record: the player and the three computer pilots of a dogfight,
// as the hangar prepared them for the battle scene.
struct vsdata {
    playersdata player;
    playersdata friend_;  // "friend" in data
    playersdata enemyone;
    playersdata enemytwo;

    static constexpr const char* type_name = "MAINCONTROLLER::vsdata";
    static void describe(runtime::ValueTypeBuilder<vsdata>& t) {
        t.field("player", &vsdata::player);
        t.field("friend", &vsdata::friend_);
        t.field("enemyone", &vsdata::enemyone);
        t.field("enemytwo", &vsdata::enemytwo);
    }
};

}  // namespace MAINCONTROLLER
