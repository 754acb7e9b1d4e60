/*
 * Keeps one of two camera components enabled, according to whether the pointer is down. It starts
 * on the follow camera; pressing goes through OrbitActive and releasing goes back, both ending in
 * use_orbit.
 */
#include "flight/CameraController.h"

#include "flight/CameraOrbit.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/camera/FollowCamera.h"

namespace Stratoform {

void CameraController::describe(runtime::TypeBuilder<CameraController>& t) {
    t.field("cameraOrbit", &CameraController::cameraOrbit);
    t.field("autoCam", &CameraController::autoCam);
    t.operation("OrbitActive", &CameraController::OrbitActive);
    t.operation("AutocamActive", &CameraController::AutocamActive);
}

// Sets both sides in one call so they stay opposite; a missing camera is skipped. Enabling a
// disabled orbit camera runs its onEnable, which resets its yaw.
void CameraController::use_orbit(bool on) {
    if (cameraOrbit) cameraOrbit->set_enabled(on);
    if (autoCam) autoCam->set_enabled(!on);
}

void CameraController::onStart() {
    AutocamActive();
}

void CameraController::AutocamActive() {
    use_orbit(false);
}

void CameraController::OrbitActive() {
    runtime::Log::info(game_object().name() + "Game Object Click in Progress");
    use_orbit(true);
}

void CameraController::on_pointer_down(const runtime::PointerEvent&) {
    OrbitActive();
}

void CameraController::on_pointer_up(const runtime::PointerEvent&) {
    runtime::Log::info(game_object().name() + "Game Object Click BIG NONO");
    use_orbit(false);
}

}  // namespace Stratoform
