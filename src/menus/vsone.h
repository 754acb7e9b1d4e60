#pragma once

#include "menus/vsuielement.h"

namespace MAINCONTROLLER {

// The cards of the one-versus-one lobby.
struct vsone {
    static constexpr const char* type_name = "MAINCONTROLLER::vsone";

    vsuielement player;
    vsuielement enemyone;

    static void describe(runtime::ValueTypeBuilder<vsone>& t) {
        t.field("player", &vsone::player);
        t.field("enemyone", &vsone::enemyone);
    }
};

}  // namespace MAINCONTROLLER
