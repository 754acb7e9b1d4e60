/*
 * Fits the stored armour to a model and, at start, adds its bonuses to the damage manager and
 * aeroplane found through its parents. Both onStart and onEnable call fit, which picks and shows
 * the model; the additions stay in onStart because they accumulate.
 */
#include "menus/T_Armor.h"

#include "flight/AeroplaneController.h"
#include "menus/FittingItems.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "weapons/DamageManager.h"

namespace MAINCONTROLLER {

void T_Armor::describe(runtime::TypeBuilder<T_Armor>& t) {
    t.field("carID", &T_Armor::carID);
    t.field("choice", &T_Armor::choice);
    t.field("Armors", &T_Armor::Armors);
    t.field("addedarmor", &T_Armor::addedarmor);
    t.field("addedspeed", &T_Armor::addedspeed);
}

void T_Armor::SetArmor(int id, bool state) {
    fitting::show_only(Armors, id, state);
}

bool T_Armor::fit() {
    choice = fitting::stored_choice(ItemType::Armor, fitting::aircraft_of(game_object(), carID));
    // By now choice already holds the stored index, so false does not mean it is unchanged.
    if (!fitting::owned(ItemType::Armor, choice)) return false;
    SetArmor(choice, true);
    return true;
}

void T_Armor::onEnable() {
    if (started_) fit();
}

void T_Armor::onStart() {
    started_ = true;
    // Armour the account does not own fits nothing and gives nothing.
    if (!fit()) return;
    const int a = fitting::aircraft_of(game_object(), carID);
    // Index 0 still gives 10 hit points; index 2 gives 10 × 2 + 10 = 30.
    addedarmor = 10 * choice + 10;
    // A stored wing index of 3 gives 15.
    addedspeed = 5 * fitting::stored_choice(ItemType::Wing, a);
    if (auto* damage = game_object().get_component_in_parent<Armament::DamageManager>()) {
        // Added to the current value, so a second run would count the armour twice.
        damage->HP += addedarmor;
        runtime::Log::info("Armour " + std::to_string(choice) + " adds " +
                           std::to_string(addedarmor) +
                           " hit points: " + std::to_string(damage->HP));
    }
    if (auto* plane = game_object().get_component_in_parent<Stratoform::AeroplaneController>()) {
        plane->m_MaxEnginePower += static_cast<float>(addedspeed);
        runtime::Log::info(std::to_string(plane->m_MaxEnginePower) + " SPEED is <<<<----");
    }
}

}  // namespace MAINCONTROLLER
