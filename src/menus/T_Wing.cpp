#include "menus/T_Wing.h"

#include "menus/FittingItems.h"

namespace MAINCONTROLLER {

void T_Wing::describe(runtime::TypeBuilder<T_Wing>& t) {
    t.field("carID", &T_Wing::carID);
    t.field("choice", &T_Wing::choice);
    t.field("Wings", &T_Wing::Wings);
}

void T_Wing::SetWing(int id, bool state) {
    fitting::show_only(Wings, id, state);
}

void T_Wing::fit() {
    choice = fitting::stored_choice(ItemType::Wing, fitting::aircraft_of(game_object(), carID));
    if (fitting::owned(ItemType::Wing, choice)) SetWing(choice, true);
}

void T_Wing::onStart() {
    started_ = true;
    fit();
}

void T_Wing::onEnable() {
    // Shown again (a hangar model whose profile arrived after its first run,
    // or one that showed a preview): the stored item again.
    if (started_) fit();
}

}  // namespace MAINCONTROLLER
