/*
 * Registers the menu scene's records and components in the global registry under explicit names,
 * the value types before the components. register_menus_types covers these same types without name
 * strings, in a registry its caller passes.
 */
#include "menus/MenuTypes.h"

#include "menus/BackToHangar.h"
#include "menus/Hangar_Manager.h"
#include "menus/MenuAircraft.h"
#include "menus/MenuTrack.h"
#include "menus/OrientationLayout.h"
#include "menus/RectLayout.h"
#include "menus/Turntable.h"
#include "menus/UI_Manager.h"
#include "menus/vsone.h"
#include "menus/vstwo.h"
#include "menus/vsuielement.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

// The strings for MenuAircraft, MenuTrack, RectLayout and OrientationLayout repeat their type_name
// constants, so a rename has to touch both places.
void register_menu_types() {
    auto& r = runtime::Registry::global();
    r.add_value<vsuielement>("MAINCONTROLLER::vsuielement");
    r.add_value<vsone>("MAINCONTROLLER::vsone");
    r.add_value<vstwo>("MAINCONTROLLER::vstwo");
    r.add_value<MenuAircraft>("MAINCONTROLLER::MenuAircraft");
    r.add_value<MenuTrack>("MAINCONTROLLER::MenuTrack");
    r.add_value<RectLayout>("MAINCONTROLLER::RectLayout");
    r.add<UI_Manager>("MAINCONTROLLER::UI_Manager");
    r.add<Hangar_Manager>("MAINCONTROLLER::Hangar_Manager");
    r.add<BackToHangar>("MAINCONTROLLER::BackToHangar");
    r.add<OrientationLayout>("MAINCONTROLLER::OrientationLayout");
    r.add<Turntable>("MAINCONTROLLER::Turntable");
}

}  // namespace MAINCONTROLLER
