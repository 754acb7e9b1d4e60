/*
 * Loads the hangar scene once, whether Escape or Back asks first; leaving_ stays set, so repeated
 * requests while the load is pending do nothing.
 */
#include "menus/BackToHangar.h"

#include "runtime/Engine.h"
#include "runtime/input/Input.h"

namespace MAINCONTROLLER {

void BackToHangar::describe(runtime::TypeBuilder<BackToHangar>& t) {
    t.operation("Back", &BackToHangar::Back);
}

void BackToHangar::onUpdate() {
    if (runtime::Input::get_key_down(runtime::KeyCode::Escape)) Back();
}

void BackToHangar::Back() {
    if (leaving_) return;
    leaving_ = true;
    engine().load_scene("0HANGAR_SCENE");
}

}  // namespace MAINCONTROLLER
