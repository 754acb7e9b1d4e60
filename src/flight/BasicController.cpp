/*
 * Sums the held keys into one step per frame and moves the object by it. Opposite keys cancel out,
 * and diagonals are longer than one unit. The step ignores frame time, so 60 frames a second give
 * 60 units.
 */
#include "flight/BasicController.h"

#include "runtime/input/Input.h"
#include "runtime/input/KeyCode.h"

namespace Stratoform {

using runtime::Input;
using runtime::KeyCode;

void BasicController::describe(runtime::TypeBuilder<BasicController>&) {}

void BasicController::onUpdate() {
    runtime::Vector3 step;
    if (Input::get_key(KeyCode::W)) step.z += 1.0f;
    if (Input::get_key(KeyCode::S)) step.z -= 1.0f;
    if (Input::get_key(KeyCode::A)) step.x += 1.0f;
    if (Input::get_key(KeyCode::D)) step.x -= 1.0f;
    if (Input::get_key(KeyCode::Q)) step.y += 1.0f;
    if (Input::get_key(KeyCode::E)) step.y -= 1.0f;
    if (step != runtime::Vector3::zero()) transform().translate(step, runtime::Space::World);
}

}  // namespace Stratoform
