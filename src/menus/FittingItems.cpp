/*
 * Gives the fitting components their common steps: finding which aircraft a model stands for,
 * reading the stored item and its ownership, and switching item models. The aircraft number from
 * aircraft_of is what stored_choice needs to build its key, while set_item passes a choice to
 * whichever fitting the model carries.
 */
#include "menus/FittingItems.h"

#include "menus/T_Agm.h"
#include "menus/T_Armor.h"
#include "menus/T_Canon.h"
#include "menus/T_Missile.h"
#include "menus/T_Reactor.h"
#include "menus/T_Shop.h"
#include "menus/T_Wing.h"
#include "menus/UI_Manager.h"
#include "profile/DataObject.h"
#include "profile/ServerLoadedData.h"
#include "profile/StoredKeys.h"
#include "runtime/GameObject.h"

namespace MAINCONTROLLER::fitting {

void show_only(std::vector<runtime::Ref<runtime::GameObject>>& items, int id, bool state) {
    for (auto& item : items)
        if (item) item->set_active(false);
    // An id outside the list, or an empty slot, leaves everything hidden, as does a false state.
    if (id >= 0 && id < static_cast<int>(items.size()) && items[static_cast<std::size_t>(id)])
        items[static_cast<std::size_t>(id)]->set_active(state);
}

int aircraft_of(const runtime::GameObject& model, int carID) {
    if (carID >= 0) return carID;
    // The table is searched before the selected aircraft because a hangar model may not be the
    // selected one: a model under entry 3 yields 3 whatever is selected.
    if (UI_Manager::instance) {
        const auto& table = UI_Manager::instance->menuAircrafts;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const runtime::GameObject* a = table[i].aircraft.get();
            if (a && (a == &model || model.is_child_of(*a))) return static_cast<int>(i);
        }
    }
    if (DataObject::DO) return DataObject::DO->dataobject.player.aircraft;
    return Stored::get(keys::Selectedaircraft);
}

int stored_choice(ItemType type, int aircraft) {
    return Stored::get_int(T_Shop::key_of(type, aircraft), 0);
}

bool owned(ItemType type, int index) {
    const std::vector<PlayerData>* list = T_Shop::list_of(type);
    // A type without an ownership list counts as not owned.
    return list && ServerLoadedData::owns(*list, index);
}

bool set_item(runtime::GameObject& model, ItemType type, int id, bool state) {
    // Each fitting class has its own setter, so the lambda takes any component pointer with its
    // matching member function; a null component gives false.
    auto call = [&](auto* fitting, auto set) {
        if (!fitting) return false;
        (fitting->*set)(id, state);
        return true;
    };
    switch (type) {
        case ItemType::Agm:
            return call(model.get_component_in_children<T_Agm>(true), &T_Agm::SetAgm);
        case ItemType::Missile:
            return call(model.get_component_in_children<T_Missile>(true), &T_Missile::SetMissile);
        case ItemType::Canon:
            return call(model.get_component_in_children<T_Canon>(true), &T_Canon::SetCanon);
        case ItemType::Armor:
            return call(model.get_component_in_children<T_Armor>(true), &T_Armor::SetArmor);
        case ItemType::Wing:
            return call(model.get_component_in_children<T_Wing>(true), &T_Wing::SetWing);
        case ItemType::Reactor:
            return call(model.get_component_in_children<T_Reactor>(true), &T_Reactor::SetReactor);
        // Rings have no fitting component here, so this case falls out to the false below.
        case ItemType::Ring:
            break;
    }
    return false;
}

}  // namespace MAINCONTROLLER::fitting
