/*
 * Runs one row of item cards, from the catalog list that T_Shop supplies for the row's kind.
 * Select previews the item on the hangar model, then either stores it as fitted and redraws the
 * row, or passes it to the shop as an offer. UpdateLocks redraws the cards from the catalog's
 * unlocked flags and the stored index, so the stored key is the only record of what is fitted.
 */
#include "menus/T_Selection.h"

#include "menus/FittingItems.h"
#include "menus/LangageManager.h"
#include "menus/SoundManager.h"
#include "menus/T_Shop.h"
#include "menus/UI_Manager.h"
#include "profile/StoredKeys.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"

namespace MAINCONTROLLER {

namespace {
// Card backgrounds: the fitted item, the others.
constexpr runtime::Color kFitted{0.18f, 0.44f, 0.66f, 0.95f};
constexpr runtime::Color kCard{0.04f, 0.08f, 0.125f, 0.9f};
}  // namespace

void T_Selection::describe(runtime::TypeBuilder<T_Selection>& t) {
    t.field("itemType", &T_Selection::itemType,
            {ItemType::Ring, ItemType::Agm, ItemType::Missile, ItemType::Canon, ItemType::Armor,
             ItemType::Wing, ItemType::Reactor});
    t.field("tShop", &T_Selection::tShop);
    t.field("cards", &T_Selection::cards);
    t.field("priceTexts", &T_Selection::priceTexts);
    t.field("locks", &T_Selection::locks);
    t.operation<int>("Select", &T_Selection::Select);
    t.operation("UpdateLocks", &T_Selection::UpdateLocks);
}

int T_Selection::shown_aircraft() const {
    // The menu's current index wins over the stored selection, which serves only when there is no
    // menu manager.
    if (UI_Manager::instance) return UI_Manager::instance->aircraftIndex;
    return Stored::get(keys::Selectedaircraft);
}

void T_Selection::preview(int aircraft, int id) {
    // Stays null without a menu manager or with an index outside its aircraft list, and then ends
    // in the same warning as a failed set_item.
    runtime::GameObject* model = nullptr;
    if (UI_Manager::instance && aircraft >= 0 &&
        aircraft < static_cast<int>(UI_Manager::instance->menuAircrafts.size()))
        model =
            UI_Manager::instance->menuAircrafts[static_cast<std::size_t>(aircraft)].aircraft.get();
    if (!model || !fitting::set_item(*model, itemType, id, true))
        runtime::Log::warning("No " + std::string(T_Shop::catalog_of(itemType)) +
                              " fitting on the hangar's aircraft " + std::to_string(aircraft) +
                              " to show " + T_Shop::item_label(id) + " on");
}

void T_Selection::onEnable() {
    UpdateLocks();
}

void T_Selection::UpdateLocks() {
    const std::vector<PlayerData>* list = T_Shop::list_of(itemType);
    if (!list || list->empty()) return;  // the profile has not arrived
    const int fitted = Stored::get_int(T_Shop::key_of(itemType, shown_aircraft()), 0);
    for (std::size_t i = 0; i < list->size(); ++i) {
        const PlayerData& item = (*list)[i];
        // A stored index alone is not enough: if it is 2 and item 2 is locked, that card shows its
        // price and no card is marked as fitted.
        const bool is_fitted = item.unlocked && static_cast<int>(i) == fitted;
        // The three lists may be shorter than the catalog or have empty entries, so each is
        // checked separately.
        if (i < locks.size() && locks[i]) locks[i]->set_active(!item.unlocked);
        if (i < priceTexts.size() && priceTexts[i])
            priceTexts[i]->set_text(is_fitted       ? LangageManager::phrase("FITTED")
                                    : item.unlocked ? LangageManager::phrase("OWNED")
                                                    : std::to_string(item.price));
        if (i < cards.size() && cards[i]) cards[i]->color = is_fitted ? kFitted : kCard;
    }
}

void T_Selection::Select(int id) {
    const std::vector<PlayerData>* list = T_Shop::list_of(itemType);
    // A kind without a catalog, a catalog still empty and an index out of range all stop here,
    // before the list is indexed below.
    if (!list || id < 0 || id >= static_cast<int>(list->size())) {
        runtime::Log::error("No item " + std::to_string(id) + " in the loaded " +
                            T_Shop::catalog_of(itemType) + " catalog");
        return;
    }
    const int aircraft = shown_aircraft();
    // Comes before the ownership test, so a locked item is shown too while it is on offer.
    preview(aircraft, id);
    if ((*list)[static_cast<std::size_t>(id)].unlocked) {
        // Must be written before UpdateLocks, which reads this key to place the fitted mark.
        Stored::set_int(T_Shop::key_of(itemType, aircraft), id);
        if (tShop) {
            if (T_Shop::is_weapon(itemType)) {
                tShop->ShowWindow(false);
            } else {
                tShop->ShowWindowtwo(false);
            }
        }
        if (SoundManager::instance) SoundManager::instance->PlayMusic(3);
        UpdateLocks();
    } else if (tShop) {
        tShop->Offer(itemType, aircraft, id);
    } else {
        runtime::Log::error("No shop to offer " + T_Shop::item_label(id) + " in");
    }
}

}  // namespace MAINCONTROLLER
