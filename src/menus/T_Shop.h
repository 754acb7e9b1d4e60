#pragma once

#include <string>
#include <vector>

#include "menus/ItemType.h"
#include "profile/PlayerData.h"
#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/ui/Text.h"

namespace MAINCONTROLLER {

class UI_Manager;

// The equipment shop of the hangar: the purchase windows of the weapons and
// of the performance parts, which offer the locked item a selection panel
// chose, and the low-funds window. Equipment is always paid in rubies.
class T_Shop : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::T_Shop";

    runtime::Ref<UI_Manager> uimanager;
    runtime::Ref<runtime::GameObject> shopWindow, shopWindowtwo, showOfferWindow;
    // The offer of each purchase window: what it is and what it costs.
    runtime::Ref<runtime::Text> offerText, offerTexttwo;
    int carID = 0;
    int itemID = 0;
    ItemType itemType = ItemType::Ring;

    static void describe(runtime::TypeBuilder<T_Shop>& t);

    void ShowWindow(bool state);
    void ShowWindowtwo(bool state);
    void CloseOfferWindow();
    // Buy button of both purchase windows.
    void BuyItem();
    // Opens the purchase window of `type` for item `id` of aircraft `car`.
    void Offer(ItemType type, int car, int id);

    // The catalog list, catalog name and key of an equipment kind; null/empty
    // for a kind the shop does not sell.
    static std::vector<PlayerData>* list_of(ItemType type);
    static const char* catalog_of(ItemType type);
    static std::string key_of(ItemType type, int car);
    // Weapons in the first window, performance parts in the second.
    static bool is_weapon(ItemType type);
    // The item's name as the shop shows it: "MK 3".
    static std::string item_label(int id);
};

}  // namespace MAINCONTROLLER
