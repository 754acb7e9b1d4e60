#include "menus/T_Armor.h"

#include "flight/AeroplaneController.h"
#include "profile/CloudManager.h"
#include "profile/DataObject.h"
#include "profile/StoredKeys.h"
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

int T_Armor::aircraft() const {
    if (carID >= 0) return carID;
    if (DataObject::DO) return DataObject::DO->dataobject.player.aircraft;
    return Stored::get(keys::Selectedaircraft);
}

void T_Armor::SetArmor(int id, bool state) {
    for (auto& item : Armors)
        if (item) item->set_active(false);
    if (id >= 0 && id < static_cast<int>(Armors.size()) && Armors[static_cast<std::size_t>(id)])
        Armors[static_cast<std::size_t>(id)]->set_active(state);
}

void T_Armor::onStart() {
    const int a = aircraft();
    choice = Stored::get_int(keys::ArmorID(a), 0);
    const ServerLoadedData* cloud =
        CloudManager::CM ? &CloudManager::CM->serverLoadedData : nullptr;
    // Armour the account does not own fits nothing and gives nothing.
    if (!cloud || !ServerLoadedData::owns(cloud->armordata, choice)) return;
    SetArmor(choice, true);
    addedarmor = 10 * choice + 10;
    addedspeed = 5 * Stored::get_int(keys::WingID(a), 0);
    if (auto* damage = game_object().get_component_in_parent<Armament::DamageManager>()) {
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
