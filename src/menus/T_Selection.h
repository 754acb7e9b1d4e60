#pragma once

#include <vector>

#include "menus/ItemType.h"
#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Text.h"

namespace MAINCONTROLLER {

class T_Shop;

// One row of an equipment screen: the items of one kind for the aircraft
// shown in the hangar, each card with its price, lock, and "OWNED" or
// "FITTED". Choosing an item shows it on the hangar's aircraft; an owned one
// is also fitted (stored under the aircraft's key), a locked one stays there
// as a preview while the shop's purchase window offers it.
class T_Selection : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::T_Selection";

    ItemType itemType = ItemType::Canon;
    runtime::Ref<T_Shop> tShop;
    // One entry per item index.
    std::vector<runtime::Ref<runtime::Image>> cards;
    std::vector<runtime::Ref<runtime::Text>> priceTexts;
    std::vector<runtime::Ref<runtime::GameObject>> locks;

    static void describe(runtime::TypeBuilder<T_Selection>& t);

    void onEnable() override;
    // Item button `id`.
    void Select(int id);
    // Prices, locks and the fitted mark from the cloud profile and the stored key.
    void UpdateLocks();

  private:
    int shown_aircraft() const;
    // Shows item `id` on the hangar model of `aircraft` through its fitting component.
    void preview(int aircraft, int id);
};

}  // namespace MAINCONTROLLER
