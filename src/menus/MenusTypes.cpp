/*
 * Fills the registry passed by the caller with the menu's screens, fitted equipment, hangar
 * camera, language and sound types. Plain records go in through add_value and components through
 * add. No name strings are given here; types such as MenuCamera declare their own in type_name.
 */
#include "menus/MenusTypes.h"

#include "menus/BackToHangar.h"
#include "menus/FittingMounts.h"
#include "menus/Hangar_Manager.h"
#include "menus/InsigniaDecal.h"
#include "menus/LangageManager.h"
#include "menus/MenuAircraft.h"
#include "menus/MenuCamera.h"
#include "menus/MenuCameraView.h"
#include "menus/MenuTrack.h"
#include "menus/OrientationLayout.h"
#include "menus/RectLayout.h"
#include "menus/SLIDER.h"
#include "menus/SoundManager.h"
#include "menus/SoundObject.h"
#include "menus/T_Agm.h"
#include "menus/T_Armor.h"
#include "menus/T_Canon.h"
#include "menus/T_Missile.h"
#include "menus/T_Reactor.h"
#include "menus/T_Selection.h"
#include "menus/T_Shop.h"
#include "menus/T_Wing.h"
#include "menus/TextLocalise.h"
#include "menus/Turntable.h"
#include "menus/UI_Manager.h"
#include "menus/VisualUpgrade.h"
#include "menus/customlogo.h"
#include "menus/vsone.h"
#include "menus/vstwo.h"
#include "menus/vsuielement.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

void register_menus_types(runtime::Registry& r) {
    /* SCREENS AND THE HANGAR */
    r.add_value<vsuielement>();
    r.add_value<vsone>();
    r.add_value<vstwo>();
    r.add_value<MenuAircraft>();
    r.add_value<MenuTrack>();
    // This record and VisualUpgrade are not in register_menu_types, which otherwise registers the
    // same screen records.
    r.add_value<BodyColorAndRims>();
    r.add_value<VisualUpgrade>();
    r.add_value<RectLayout>();
    r.add<UI_Manager>();
    r.add<Hangar_Manager>();
    r.add<BackToHangar>();
    r.add<OrientationLayout>();
    r.add<Turntable>();
    // Also registered here but not by register_menu_types.
    r.add<InsigniaDecal>();

    /* FITTED EQUIPMENT */
    r.add<T_Agm>();
    r.add<T_Missile>();
    r.add<T_Canon>();
    r.add<T_Armor>();
    r.add<T_Wing>();
    r.add<T_Reactor>();
    r.add<FittingMounts>();
    r.add<T_Shop>();
    r.add<T_Selection>();

    /* HANGAR CAMERA */
    r.add_value<MenuCameraView>();
    // MenuCamera's describe names CameraOrbit as its base, and this function does not add that
    // base; it comes with the flight cameras.
    r.add<MenuCamera>();
    r.add<customlogo>();
    r.add<SLIDER>();

    /* LANGUAGE AND SOUND */
    r.add<LangageManager>();
    // Goes with the manager above, whose textlist field holds references to this type;
    // SoundManager and SoundObject below are tied in the same way through the three source lists.
    r.add<TextLocalise>();
    r.add<SoundManager>();
    r.add<SoundObject>();
}

}  // namespace MAINCONTROLLER
