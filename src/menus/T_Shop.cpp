/*
 * Carries a locked item from offer to purchase. Offer records the kind, aircraft and index and
 * opens the window for that kind; BuyItem later works from those recorded fields, checks them
 * against the loaded catalog and ruby balance, and sends the order through the cloud manager. The
 * static helpers map a kind to its list, catalog name and stored key. The selection panels use
 * them too, so a new kind needs a case in each switch.
 */
#include "menus/T_Shop.h"

#include <cstdint>

#include "menus/SoundManager.h"
#include "menus/UI_Manager.h"
#include "profile/CloudManager.h"
#include "profile/StoredKeys.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"

namespace MAINCONTROLLER {

using runtime::Log;

void T_Shop::describe(runtime::TypeBuilder<T_Shop>& t) {
    t.field("uimanager", &T_Shop::uimanager);
    t.field("shopWindow", &T_Shop::shopWindow);
    t.field("shopWindowtwo", &T_Shop::shopWindowtwo);
    t.field("showOfferWindow", &T_Shop::showOfferWindow);
    t.field("offerText", &T_Shop::offerText);
    t.field("offerTexttwo", &T_Shop::offerTexttwo);
    t.field("carID", &T_Shop::carID);
    t.field("itemID", &T_Shop::itemID);
    t.field("itemType", &T_Shop::itemType,
            {ItemType::Ring, ItemType::Agm, ItemType::Missile, ItemType::Canon, ItemType::Armor,
             ItemType::Wing, ItemType::Reactor});
    t.operation<bool>("ShowWindow", &T_Shop::ShowWindow);
    t.operation<bool>("ShowWindowtwo", &T_Shop::ShowWindowtwo);
    t.operation("CloseOfferWindow", &T_Shop::CloseOfferWindow);
    t.operation("BuyItem", &T_Shop::BuyItem);
}

std::vector<PlayerData>* T_Shop::list_of(ItemType type) {
    // Null until there is a cloud manager. Otherwise the result points into that manager's own
    // data, not a copy, and the list may still be empty.
    if (!CloudManager::CM) return nullptr;
    ServerLoadedData& d = CloudManager::CM->serverLoadedData;
    switch (type) {
        case ItemType::Agm:
            return &d.agmdata;
        case ItemType::Missile:
            return &d.missiledata;
        case ItemType::Canon:
            return &d.canondata;
        case ItemType::Armor:
            return &d.armordata;
        case ItemType::Wing:
            return &d.wingdata;
        case ItemType::Reactor:
            return &d.reactordata;
        case ItemType::Ring:
            break;
    }
    return nullptr;
}

const char* T_Shop::catalog_of(ItemType type) {
    switch (type) {
        case ItemType::Agm:
            return "agm";
        case ItemType::Missile:
            return "missile";
        case ItemType::Canon:
            return "canon";
        case ItemType::Armor:
            return "armor";
        case ItemType::Wing:
            return "wing";
        case ItemType::Reactor:
            return "reactor";
        case ItemType::Ring:
            break;
    }
    return "";
}

std::string T_Shop::key_of(ItemType type, int car) {
    switch (type) {
        case ItemType::Agm:
            return keys::AgmID(car);
        case ItemType::Missile:
            return keys::MissileID(car);
        case ItemType::Canon:
            return keys::CanonID(car);
        case ItemType::Armor:
            return keys::ArmorID(car);
        case ItemType::Wing:
            return keys::WingID(car);
        case ItemType::Reactor:
            return keys::ReactorID(car);
        case ItemType::Ring:
            break;
    }
    return "";
}

bool T_Shop::is_weapon(ItemType type) {
    return type == ItemType::Agm || type == ItemType::Missile || type == ItemType::Canon;
}

std::string T_Shop::item_label(int id) {
    // Indexes count from zero and labels from one, so index 2 reads "MK 3".
    return "MK " + std::to_string(id + 1);
}

void T_Shop::ShowWindow(bool state) {
    if (shopWindow) shopWindow->set_active(state);
}

void T_Shop::ShowWindowtwo(bool state) {
    if (shopWindowtwo) shopWindowtwo->set_active(state);
}

void T_Shop::CloseOfferWindow() {
    if (showOfferWindow) showOfferWindow->set_active(false);
}

void T_Shop::Offer(ItemType type, int car, int id) {
    // BuyItem takes no arguments, so these three fields are all it knows of the offer.
    carID = car;
    itemID = id;
    itemType = type;
    const std::vector<PlayerData>* list = list_of(type);
    std::string offer = item_label(id);
    // With a price of 500, index 2 reads "MK 3   500"; an index outside the catalog shows the
    // label alone.
    if (list && id >= 0 && id < static_cast<int>(list->size()))
        offer += "   " + std::to_string((*list)[static_cast<std::size_t>(id)].price);
    const bool weapon = is_weapon(type);
    const runtime::Ref<runtime::Text>& label = weapon ? offerText : offerTexttwo;
    if (label) label->set_text(offer);
    if (weapon) {
        ShowWindow(true);
    } else {
        ShowWindowtwo(true);
    }
}

void T_Shop::BuyItem() {
    Log::info("Item : " + std::to_string(itemID));
    std::vector<PlayerData>* list = list_of(itemType);
    const PlayerStatistics* s =
        CloudManager::CM ? &CloudManager::CM->serverLoadedData.playerstatistics : nullptr;
    const bool pending = uimanager && uimanager->purchase_pending();
    // Rules out a missing cloud manager, an empty catalog and a bad index, so the branches below
    // can use the list and the balance without further checks.
    if (!list || !s || itemID < 0 || itemID >= static_cast<int>(list->size())) {
        // Ring is the field's initial value, so pressing buy before an offer was made logs no
        // error.
        if (itemType != ItemType::Ring)
            Log::error("No item " + std::to_string(itemID) + " in the loaded " +
                       catalog_of(itemType) + " catalog; nothing was bought");
    } else if (pending || (*list)[static_cast<std::size_t>(itemID)].unlocked) {
        // A second tap while the first purchase is out, or an item already
        // owned: nothing more is bought.
    } else if (static_cast<std::int64_t>(s->playerruby) <
               static_cast<std::int64_t>((*list)[static_cast<std::size_t>(itemID)].price)) {
        // Only a balance below the price comes here: with a price of 500, 499 rubies open this
        // window and 500 buy the item. Both sides are widened to 64 bits so that they compare as
        // signed numbers of one type.
        if (showOfferWindow) showOfferWindow->set_active(true);
        if (itemType == ItemType::Wing) Log::info("LOW");
    } else {
        const PlayerData& item = (*list)[static_cast<std::size_t>(itemID)];
        // Arguments are evaluated first, so note_purchase_sent runs before the order goes out, and
        // what it returns is passed as the callback. Without a menu manager the callback is empty.
        CloudManager::CM->BuyItem(item.name, catalog_of(itemType), "RU", item.price, true,
                                  uimanager ? uimanager->note_purchase_sent()
                                            : std::function<void(const runtime::BackendError*)>{});
        // Uses the aircraft recorded by Offer rather than asking again which one is shown.
        Stored::set_int(key_of(itemType, carID), itemID);
        CloudManager::CM->UpdateData();
        if (uimanager) uimanager->LockActivate();
        if (SoundManager::instance) SoundManager::instance->PlayMusic(3);
    }
    // Every branch ends here, so both purchase windows close even when nothing was bought; the
    // low-funds window is separate and stays open.
    ShowWindow(false);
    ShowWindowtwo(false);
}

}  // namespace MAINCONTROLLER
