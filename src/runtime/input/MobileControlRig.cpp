/*
 * Switches an object's child controls on or off together and records the choice in showControls.
 */
#include "runtime/input/MobileControlRig.h"

#include "runtime/GameObject.h"

namespace runtime {

void MobileControlRig::describe(TypeBuilder<MobileControlRig>& t) {
    t.field("showControls", &MobileControlRig::showControls);
    t.operation("Show", &MobileControlRig::Show);
    t.operation("Hide", &MobileControlRig::Hide);
    t.operation<bool>("SetVisible", &MobileControlRig::SetVisible);
}

void MobileControlRig::SetVisible(bool visible) {
    showControls = visible;
    // The rig's own object is not switched here, only its children.
    for (GameObject* child : game_object().children()) child->set_active(visible);
}

}  // namespace runtime
