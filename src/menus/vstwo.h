#pragma once

#include "menus/vsuielement.h"

namespace MAINCONTROLLER {

// The cards of the two-versus-two lobby.
struct vstwo {
    static constexpr const char* type_name = "MAINCONTROLLER::vstwo";

    vsuielement player;
    vsuielement friend_;  // "friend" in data
    vsuielement enemyone;
    vsuielement enemytwo;

    static void describe(runtime::ValueTypeBuilder<vstwo>& t) {
        t.field("player", &vstwo::player);
        t.field("friend", &vstwo::friend_);
        t.field("enemyone", &vstwo::enemyone);
        t.field("enemytwo", &vstwo::enemytwo);
    }
};

}  // namespace MAINCONTROLLER
