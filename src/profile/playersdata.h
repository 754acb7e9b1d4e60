#pragma once

#include <string>

#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/ui/Sprite.h"

namespace MAINCONTROLLER {

// One pilot of the versus record: the player or a computer pilot dressed up
// as another player.
struct playersdata {
    std::string name;
    int aircraft = 0;  // aircraft index (template "PlayerVehicles/AircraftJet_" + index)
    int level = 0;
    runtime::Resource<runtime::Sprite> photo;  // portrait on the panels
    runtime::Resource<runtime::Sprite> badge;  // rank badge, chosen from the level
    int kills = 0;                             // kept at 0: nothing counts it
    int texture = 0;                           // body colour index

    static constexpr const char* type_name = "MAINCONTROLLER::playersdata";
    static void describe(runtime::ValueTypeBuilder<playersdata>& t) {
        t.field("name", &playersdata::name);
        t.field("aircraft", &playersdata::aircraft);
        t.field("level", &playersdata::level);
        t.field("photo", &playersdata::photo);
        t.field("badge", &playersdata::badge);
        t.field("kills", &playersdata::kills);
        t.field("texture", &playersdata::texture);
    }
};

}  // namespace MAINCONTROLLER
