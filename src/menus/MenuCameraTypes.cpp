/*
 * Adds the camera's view record as a value type, and the hangar camera, customlogo and SLIDER as
 * components, to the global registry under explicit names.
 */
#include "menus/MenuCameraTypes.h"

#include "menus/MenuCamera.h"
#include "menus/MenuCameraView.h"
#include "menus/SLIDER.h"
#include "menus/customlogo.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

void register_menu_camera_types() {
    auto& r = runtime::Registry::global();
    r.add_value<MenuCameraView>("MAINCONTROLLER::MenuCameraView");
    r.add<MenuCamera>("MAINCONTROLLER::MenuCamera");
    r.add<customlogo>("MAINCONTROLLER::customlogo");
    r.add<SLIDER>("MAINCONTROLLER::SLIDER");
}

}  // namespace MAINCONTROLLER
