/*
 * Follows the player from behind and falls back to its own camera when no other is on. onUpdate
 * looks up the target by tag and checks the cameras, onFixedUpdate moves and aims this object, and
 * SwitchCameras steps through the list.
 */
#include "flight/FlightView.h"

#include "flight/PlayerManager.h"
#include "runtime/Engine.h"
#include "runtime/GameObject.h"
#include "runtime/Time.h"
#include "runtime/Transform.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/camera/Camera.h"

namespace Stratoform {

using runtime::Vector3;

void FlightView::describe(runtime::TypeBuilder<FlightView>& t) {
    t.field("Target", &FlightView::Target);
    t.field("Cameras", &FlightView::Cameras);
    t.field("FollowSpeedMult", &FlightView::FollowSpeedMult);
    t.field("TurnSpeedMult", &FlightView::TurnSpeedMult);
    t.field("indexCamera", &FlightView::indexCamera);
    t.field("Offset", &FlightView::Offset);
    t.field("positionTargetUp", &FlightView::positionTargetUp);
    t.operation("SwitchCameras", &FlightView::SwitchCameras);
}

// This choice lasts only until the first onUpdate, which overwrites Target with the tagged object,
// or with null if there is none.
void FlightView::onStart() {
    if (Target) return;
    if (auto* pm = engine().find_object_of_type<PlayerManager>()) Target = &pm->game_object();
}

void FlightView::set_camera_on(runtime::GameObject* o, bool on) {
    if (!o) return;
    if (auto* c = o->get_component<runtime::Camera>()) c->set_enabled(on);
    // The listener switches with the camera, so sound is heard from the view that is on.
    if (auto* l = o->get_component<runtime::AudioListener>()) l->set_enabled(on);
}

bool FlightView::camera_on(const runtime::GameObject* o) {
    if (!o) return false;
    auto* c = o->get_component<runtime::Camera>();
    return c && c->enabled();
}

void FlightView::AddCamera(runtime::GameObject* cam) {
    Cameras.emplace_back(cam);
}

void FlightView::SwitchCameras() {
    indexCamera += 1;
    if (indexCamera >= static_cast<int>(Cameras.size())) indexCamera = 0;
    for (auto& cam : Cameras) set_camera_on(cam.get(), false);
    // An empty list leaves the index at 0, which is not below the size, so nothing is switched on.
    if (indexCamera < static_cast<int>(Cameras.size()))
        set_camera_on(Cameras[static_cast<std::size_t>(indexCamera)].get(), true);
}

void FlightView::onUpdate() {
    Target = engine().find_with_tag("Player");
    for (auto& cam : Cameras)
        if (camera_on(cam.get())) return;
    set_camera_on(&game_object(), true);
}

void FlightView::onFixedUpdate() {
    if (!Target) return;
    float dt = runtime::Time::fixed_delta_time();
    const runtime::Transform& target = Target->transform();
    runtime::Transform& self = transform();
    self.look_at(target.position() + target.forward() * Offset.x);
    // With the default Offset and a level target, the eased direction settles at one part back and
    // half a part up, which Offset.z scales to 10 behind and 5 above.
    positionTargetUp = Vector3::lerp(positionTargetUp, -target.forward() + target.up() * Offset.y,
                                     dt * TurnSpeedMult);
    Vector3 desired = target.position() + positionTargetUp * Offset.z;
    float d = Vector3::distance(self.position(), desired);
    // The weight grows with the distance, so a camera far behind catches up faster: at 0.02 s and
    // a multiplier of 0.5, a gap of 10 gives 0.1 and a gap of 20 gives 0.2.
    self.set_position(Vector3::lerp(self.position(), desired, dt * d * FollowSpeedMult));
}

}  // namespace Stratoform
