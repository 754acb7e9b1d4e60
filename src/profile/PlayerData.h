#pragma once

#include <cstdint>
#include <string>

#include "runtime/Registry.h"

namespace MAINCONTROLLER {

// One catalog entry of the cloud profile. Its position in its list is the
// item's index everywhere in the game.
struct PlayerData {
    std::string name;         // display name, also the item's identity for purchases
    std::string ItemId;       // the id the backend lists
    bool unlocked = false;    // owned; set only from the inventory, never cleared
    std::uint32_t price = 0;  // first listed price
    std::string type;         // its currency code, "CO" or "RU"

    static constexpr const char* type_name = "MAINCONTROLLER::PlayerData";
    static void describe(runtime::ValueTypeBuilder<PlayerData>& t) {
        t.field("name", &PlayerData::name);
        t.field("ItemId", &PlayerData::ItemId);
        t.field("unlocked", &PlayerData::unlocked);
        t.field("price", &PlayerData::price);
        t.field("type", &PlayerData::type);
    }
};

}  // namespace MAINCONTROLLER
