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

void T_Reactor::onStart() {
    choice = fitting::stored_choice(ItemType::Reactor, fitting::aircraft_of(game_object(), carID));
    if (!fitting::owned(ItemType::Reactor, choice)) return;
    SetReactor(choice, true);
    addedspeed = 10 * choice;
}

}  // namespace MAINCONTROLLER
