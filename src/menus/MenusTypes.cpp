#include "menus/MenusTypes.h"

#include "menus/BattleLauncher.h"
#include "menus/LangageManager.h"
#include "menus/MenuCamera.h"
#include "menus/MenuCameraView.h"
#include "menus/SLIDER.h"
#include "menus/SoundManager.h"
#include "menus/SoundObject.h"
#include "menus/TextLocalise.h"
#include "menus/customlogo.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

void register_menus_types(runtime::Registry& r) {
    r.add<BattleLauncher>();

    /* HANGAR CAMERA */
    r.add_value<MenuCameraView>();
    r.add<MenuCamera>();
    r.add<customlogo>();
    r.add<SLIDER>();

    /* LANGUAGE AND SOUND */
    r.add<LangageManager>();
    r.add<TextLocalise>();
    r.add<SoundManager>();
    r.add<SoundObject>();
}

}  // namespace MAINCONTROLLER
