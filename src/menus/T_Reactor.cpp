/*
 * Shows the stored reactor and derives its bonus from the index. The result of fit decides in
 * onStart whether the bonus is set, while onEnable ignores it and only refreshes the model.
 */
#include "menus/T_Reactor.h"

#include "menus/FittingItems.h"

namespace MAINCONTROLLER {

void T_Reactor::describe(runtime::TypeBuilder<T_Reactor>& t) {
    t.field("carID", &T_Reactor::carID);
    t.field("choice", &T_Reactor::choice);
    t.field("Reactors", &T_Reactor::Reactors);
    t.field("addedspeed", &T_Reactor::addedspeed);
}

void T_Reactor::SetReactor(int id, bool state) {
    fitting::show_only(Reactors, id, state);
}

bool T_Reactor::fit() {
    choice = fitting::stored_choice(ItemType::Reactor, fitting::aircraft_of(game_object(), carID));
    if (!fitting::owned(ItemType::Reactor, choice)) return false;
    SetReactor(choice, true);
    return true;
}

void T_Reactor::onStart() {
    started_ = true;
    // Index 3 gives 30 and index 0 gives 0; if not owned, the field keeps its value.
    if (fit()) addedspeed = 10 * choice;
}

void T_Reactor::onEnable() {
    if (started_) fit();
}

}  // namespace MAINCONTROLLER
