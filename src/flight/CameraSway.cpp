#include "flight/CameraSway.h"

#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/Time.h"
#include "runtime/Transform.h"
#include "runtime/physics/Rigidbody.h"

namespace Stratoform {

using runtime::Quaternion;
using runtime::Vector3;

namespace {
// An angle of the last step's turn, the short way round.
float signed_degrees(float a) {
    return a > 180.0f ? a - 360.0f : a;
}
}  // namespace

void CameraSway::describe(runtime::TypeBuilder<CameraSway>& t) {
    t.field("SwaySensitivity", &CameraSway::SwaySensitivity);
    t.field("parentMagnitude", &CameraSway::parentMagnitude);
}

void CameraSway::onCreate() {
    positionTemp = transform().local_position();
    rotationTemp = transform().local_rotation();
    // The parent's pose as it is now, so the first step sees no jump.
    if (runtime::Transform* parent = transform().parent()) {
        parentPositionTemp = parent->position();
        parentRotationTemp = parent->local_rotation();
    }
}

void CameraSway::onFixedUpdate() {
    runtime::Transform* parent = transform().parent();
    if (!parent) return;
    const float dt = runtime::Time::fixed_delta_time();
    const float t = static_cast<float>(runtime::Time::time());

    const float a = std::cos(t * parentMagnitude) * dt;
    const float b = std::sin(t * parentMagnitude) * dt;
    parentPositionMagnitude =
        Vector3::clamp_magnitude(parent->position() - parentPositionTemp, 1.0f);
    // The parent's turn since the last step, in its own frame: Euler angles
    // of the change itself, which stay small where the difference of two
    // Euler readings would flip by 180 degrees (a jet going over the top).
    const Vector3 turn =
        (Quaternion::inverse(parentRotationTemp) * parent->local_rotation()).euler_angles();
    parentRotationMagnitude =
        Vector3(signed_degrees(turn.x), signed_degrees(turn.y), signed_degrees(turn.z));
    if (auto* body = parent->game_object().get_component<runtime::Rigidbody>())
        parentMagnitude = body->velocity().magnitude() * 0.05f;

    transform().set_local_position(positionTemp +
                                   Vector3(a, parentPositionMagnitude.y, b) * SwaySensitivity * dt);
    const Vector3 rest = rotationTemp.euler_angles();
    const Quaternion wanted = Quaternion::euler(a + rest.x + parentRotationMagnitude.x,
                                                rest.y + parentRotationMagnitude.y,
                                                b + rest.z + parentRotationMagnitude.z);
    transform().set_local_rotation(
        Quaternion::lerp(transform().local_rotation(), wanted, dt * SwaySensitivity));

    parentPositionTemp = parent->position();
    parentRotationTemp = parent->local_rotation();
}

}  // namespace Stratoform
