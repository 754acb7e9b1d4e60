/*
 * Shows an aircraft's stored item if the account owns it, at first run and on each later enabling,
 * with both paths going through fit.
 */
#include "menus/T_Agm.h"

#include "menus/FittingItems.h"

namespace MAINCONTROLLER {

void T_Agm::describe(runtime::TypeBuilder<T_Agm>& t) {
    t.field("carID", &T_Agm::carID);
    t.field("choice", &T_Agm::choice);
    t.field("Agms", &T_Agm::Agms);
}

void T_Agm::SetAgm(int id, bool state) {
    fitting::show_only(Agms, id, state);
}

void T_Agm::fit() {
    // The field takes the stored index even when the item is not owned; the models are then left
    // untouched.
    choice = fitting::stored_choice(ItemType::Agm, fitting::aircraft_of(game_object(), carID));
    if (fitting::owned(ItemType::Agm, choice)) SetAgm(choice, true);
}

void T_Agm::onStart() {
    started_ = true;
    fit();
}

void T_Agm::onEnable() {
    // Enabling again discards a preview; the first fit is onStart's.
    if (started_) fit();
}

}  // namespace MAINCONTROLLER
