/*
 * Adds and removes copies of a cube together with their markers. AddTarget copies "Cube", names
 * the copy "AddedCube" and gives its transform to the marker service; RemoveTarget finds a copy by
 * that name and undoes both steps.
 */
#include "demo/DemoScript.h"

#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/Random.h"
#include "runtime/Template.h"
#include "runtime/input/Input.h"

namespace Stratoform {

void DemoScript::describe(runtime::TypeBuilder<DemoScript>& t) {
    t.field("offScreenArrow", &DemoScript::offScreenArrow);
    t.operation("AddTarget", &DemoScript::AddTarget);
    t.operation("RemoveTarget", &DemoScript::RemoveTarget);
}

void DemoScript::onUpdate() {
    // Reacts to the release of the key, so holding Q down adds no further cubes.
    if (runtime::Input::get_key_up(runtime::KeyCode::Q)) AddTarget();
}

void DemoScript::AddTarget() {
    runtime::GameObject* cube = engine().find("Cube");
    if (!cube) {
        runtime::Log::warning("DemoScript: the scene has no object named \"Cube\" to copy");
        return;
    }
    runtime::GameObject* added = engine().instantiate(runtime::Template::of_object(*cube));
    if (!added) return;
    // RemoveTarget searches for this name, and the change keeps a later AddTarget from taking the
    // copy for the original.
    added->set_name("AddedCube");
    added->transform().set_local_position({static_cast<float>(runtime::Random::range(-50, 50)),
                                           1.0f,
                                           static_cast<float>(runtime::Random::range(-50, 50))});
    // An empty indicator list leaves no index to draw, so the cube then stays without a marker.
    if (offScreenArrow && !offScreenArrow->indicators.empty()) {
        offScreenArrow->AddIndicator(
            added->transform(),
            runtime::Random::range(0, static_cast<int>(offScreenArrow->indicators.size())));
    }
}

void DemoScript::RemoveTarget() {
    runtime::GameObject* added = engine().find("AddedCube");
    if (!added) return;
    // The marker is found by the transform, so it goes before the object does. One call removes
    // one cube.
    if (offScreenArrow) offScreenArrow->RemoveIndicator(added->transform());
    engine().destroy(added);
}

}  // namespace Stratoform
