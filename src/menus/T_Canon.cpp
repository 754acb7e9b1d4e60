#include "menus/T_Canon.h"

#include "profile/CloudManager.h"
#include "profile/DataObject.h"
#include "profile/StoredKeys.h"
#include "runtime/GameObject.h"

namespace MAINCONTROLLER {

void T_Canon::describe(runtime::TypeBuilder<T_Canon>& t) {
    t.field("carID", &T_Canon::carID);
    t.field("choice", &T_Canon::choice);
    t.field("Canons", &T_Canon::Canons);
}

int T_Canon::aircraft() const {
    if (carID >= 0) return carID;
    if (DataObject::DO) return DataObject::DO->dataobject.player.aircraft;
    return Stored::get(keys::Selectedaircraft);
}

void T_Canon::SetCanon(int id, bool state) {
    for (auto& item : Canons)
        if (item) item->set_active(false);
    if (id >= 0 && id < static_cast<int>(Canons.size()) && Canons[static_cast<std::size_t>(id)])
        Canons[static_cast<std::size_t>(id)]->set_active(state);
}

void T_Canon::fit() {
    choice = Stored::get_int(keys::CanonID(aircraft()), 0);
    const ServerLoadedData* cloud =
        CloudManager::CM ? &CloudManager::CM->serverLoadedData : nullptr;
    const bool owned = cloud && ServerLoadedData::owns(cloud->canondata, choice);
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
