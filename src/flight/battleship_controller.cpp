/*
 * Each physics step turns the object's level heading a little toward the battle centre, then moves
 * it along its forward axis. The step works from two references filled earlier: its own transform
 * on creation and the centre on start. While target is empty the object holds its heading.
 */
#include "flight/battleship_controller.h"

#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/Random.h"
#include "runtime/Time.h"
#include "runtime/Transform.h"

namespace Stratoform {

using runtime::Vector3;

void battleship_controller::describe(runtime::TypeBuilder<battleship_controller>& t) {
    t.field("speed", &battleship_controller::speed);
    t.field("mytransform", &battleship_controller::mytransform);
    t.field("target", &battleship_controller::target);
    t.field("random", &battleship_controller::random);
}

void battleship_controller::onCreate() {
    mytransform = transform();
}

void battleship_controller::onStart() {
    random = static_cast<float>(runtime::Random::range(0, 100));
    if (runtime::GameObject* centre = engine().find("Kit SCENE/CenterOfBattle"))
        target = centre->transform();
    runtime::Log::info("Name");
}

void battleship_controller::onFixedUpdate() {
    runtime::Transform* self = mytransform.get();
    if (!self) return;
    const float dt = runtime::Time::fixed_delta_time();
    if (runtime::Transform* centre = target.get()) {
        Vector3 to = centre->position() - self->position();
        to.y = 0.0f;
        Vector3 heading = self->forward();
        heading.y = 0.0f;
        // A near-zero vector has no direction to turn from or to, as when the object is right
        // above the centre.
        if (to.sqr_magnitude() > 1e-6f && heading.sqr_magnitude() > 1e-6f) {
            // At 40 units per second, 0.2 radians per second gives a turning circle of 200 units
            // radius.
            const Vector3 turned = Vector3::rotate_towards(heading, to, kTurnRate * dt, 0.0f);
            self->set_rotation(runtime::Quaternion::look_rotation(turned));
        }
    }
    self->set_position(self->position() + self->forward() * speed * dt);
}

}  // namespace Stratoform
