/*
 * Keeps the missile model in step with the stored choice: onStart does the first fit and sets
 * started_, which lets later enablings repeat it.
 */
#include "menus/T_Missile.h"

#include "menus/FittingItems.h"

namespace MAINCONTROLLER {

void T_Missile::describe(runtime::TypeBuilder<T_Missile>& t) {
    t.field("carID", &T_Missile::carID);
    t.field("choice", &T_Missile::choice);
    t.field("Missiles", &T_Missile::Missiles);
}

void T_Missile::SetMissile(int id, bool state) {
    fitting::show_only(Missiles, id, state);
}

void T_Missile::fit() {
    choice = fitting::stored_choice(ItemType::Missile, fitting::aircraft_of(game_object(), carID));
    // An item that is not owned changes no model, although choice already holds its index.
    if (fitting::owned(ItemType::Missile, choice)) SetMissile(choice, true);
}

void T_Missile::onStart() {
    started_ = true;
    fit();
}

void T_Missile::onEnable() {
    // Enabling again discards a preview; the first fit is onStart's.
    if (started_) fit();
}

}  // namespace MAINCONTROLLER
