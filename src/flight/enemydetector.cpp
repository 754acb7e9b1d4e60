/*
 * Each frame hides the arrow, projects the target into viewport space and shows the arrow again at
 * the screen edge only if the target lies ahead but outside the view.
 */
#include "flight/enemydetector.h"

#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/Transform.h"
#include "runtime/camera/Camera.h"
#include "runtime/graphics/Renderer.h"

namespace Stratoform {

void enemydetector::describe(runtime::TypeBuilder<enemydetector>& t) {
    t.field("goTarget", &enemydetector::goTarget);
}

void enemydetector::onUpdate() {
    runtime::Renderer* arrow = get_component<runtime::Renderer>();
    if (arrow) arrow->set_enabled(false);
    runtime::Camera* camera = runtime::Camera::main();
    runtime::GameObject* target = goTarget.get();
    if (!camera || !target) return;
    const runtime::Vector3 v = camera->world_to_viewport_point(target->transform().position());
    const bool on_screen = v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f;
    // A target behind the camera or nearer than the near plane gets no arrow.
    if (v.z < camera->nearClipPlane || on_screen) return;
    if (arrow) arrow->set_enabled(true);
    // The angle runs clockwise from up: v = (1.5, 0.5) gives 90 degrees, so the model rolls by -90
    // and sits at (1.0, 0.5).
    const float a = std::atan2(v.x - 0.5f, v.y - 0.5f);
    transform().set_local_euler_angles(runtime::Vector3(0.0f, 0.0f, -a * 57.29578f));
    transform().set_position(camera->viewport_to_world_point(runtime::Vector3(
        0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a), camera->nearClipPlane + 0.01f)));
}

}  // namespace Stratoform
