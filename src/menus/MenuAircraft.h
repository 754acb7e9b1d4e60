#pragma once

#include <string>

#include "runtime/GameObject.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

// One aircraft of the hangar, in the order of the aircraft indices: its name
// (also the suffix of its paint keys), the resource name stored when a
// battle is launched, its model in the hangar and its four stats (0 to 1).
struct MenuAircraft {
    static constexpr const char* type_name = "MAINCONTROLLER::MenuAircraft";

    std::string name;
    std::string resourceName;
    runtime::Ref<runtime::GameObject> aircraft;
    float speed = 0.0f;
    float power = 0.0f;
    float technologie = 0.0f;
    float armor = 0.0f;

    static void describe(runtime::ValueTypeBuilder<MenuAircraft>& t) {
        t.field("name", &MenuAircraft::name);
        t.field("resourceName", &MenuAircraft::resourceName);
        t.field("aircraft", &MenuAircraft::aircraft);
        t.field("speed", &MenuAircraft::speed);
        t.field("power", &MenuAircraft::power);
        t.field("technologie", &MenuAircraft::technologie);
        t.field("armor", &MenuAircraft::armor);
    }
};

}  // namespace MAINCONTROLLER
