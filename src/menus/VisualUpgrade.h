#pragma once

#include <string>
#include <vector>

#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/Texture.h"

namespace MAINCONTROLLER {

// The texture one paint puts on one aircraft.
struct BodyColorAndRims {
    static constexpr const char* type_name = "MAINCONTROLLER::BodyColorAndRims";
    std::string aircraft_name;
    runtime::Resource<runtime::Texture> texture;

    static void describe(runtime::ValueTypeBuilder<BodyColorAndRims>& t) {
        t.field("aircraft_name", &BodyColorAndRims::aircraft_name);
        t.field("texture", &BodyColorAndRims::texture);
    }
};

// A body colour of the paint shop: its name and number, the price label of
// its button, and its texture per aircraft index (`visualUpgrade`); an
// aircraft without an entry of its own takes `texture`.
struct VisualUpgrade {
    static constexpr const char* type_name = "MAINCONTROLLER::VisualUpgrade";
    std::string name;
    int ID = 0;
    runtime::Ref<runtime::Text> priceText;
    bool unlocked = false;  // scene value; ownership comes from the cloud profile
    std::vector<BodyColorAndRims> visualUpgrade;
    runtime::Resource<runtime::Texture> texture;

    // The texture for aircraft `a`, or null when there is none.
    const runtime::Resource<runtime::Texture>* texture_for(int a) const {
        if (a >= 0 && a < static_cast<int>(visualUpgrade.size()) &&
            visualUpgrade[static_cast<std::size_t>(a)].texture)
            return &visualUpgrade[static_cast<std::size_t>(a)].texture;
        return texture ? &texture : nullptr;
    }

    static void describe(runtime::ValueTypeBuilder<VisualUpgrade>& t) {
        t.field("name", &VisualUpgrade::name);
        t.field("ID", &VisualUpgrade::ID);
        t.field("priceText", &VisualUpgrade::priceText);
        t.field("unlocked", &VisualUpgrade::unlocked);
        t.field("visualUpgrade", &VisualUpgrade::visualUpgrade);
        t.field("texture", &VisualUpgrade::texture);
    }
};

}  // namespace MAINCONTROLLER
