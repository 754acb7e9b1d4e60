#pragma once

#include <string>

#include "runtime/Registry.h"

namespace MAINCONTROLLER {

// One pilot of the versus record: the player or a computer pilot dressed up
// as another player.
struct playersdata {
    std::string name;
    int aircraft = 0;  // aircraft index (template "PlayerVehicles/AircraftJet_" + index)
    int level = 0;
    // photo and badge (pictures) join when the UI model's sprites exist.
    int kills = 0;    // kept at 0: nothing counts it
    int texture = 0;  // body colour index

    static void describe(runtime::ValueTypeBuilder<playersdata>& t) {
        t.field("name", &playersdata::name);
        t.field("aircraft", &playersdata::aircraft);
        t.field("level", &playersdata::level);
        t.field("kills", &playersdata::kills);
        t.field("texture", &playersdata::texture);
    }
};

}  // namespace MAINCONTROLLER
