#include "menus/T_Canon.h"

#include "menus/FittingItems.h"
#include "profile/StoredKeys.h"
#include "runtime/GameObject.h"

namespace MAINCONTROLLER {

void T_Canon::describe(runtime::TypeBuilder<T_Canon>& t) {
    t.field("carID", &T_Canon::carID);
    t.field("choice", &T_Canon::choice);
    t.field("Canons", &T_Canon::Canons);
}

void T_Canon::SetCanon(int id, bool state) {
    fitting::show_only(Canons, id, state);
}

void T_Canon::fit() {
    choice = fitting::stored_choice(ItemType::Canon, fitting::aircraft_of(game_object(), carID));
    const bool owned = fitting::owned(ItemType::Canon, choice);
    if (owned) SetCanon(choice, true);
    // A cannon the account does not own gives no bonus, not the one fitted last.
    Stored::set(keys::canoneffect, owned ? choice : 0);
}

void T_Canon::onStart() {
    started_ = true;
    fit();
}

void T_Canon::onEnable() {
    // Enabling again discards a preview; the first fit is onStart's.
    if (started_) fit();
}

}  // namespace MAINCONTROLLER
