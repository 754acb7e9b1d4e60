/*
 * On every tenth frame eases the object toward the tagged player, keeping the damping state in
 * velocity between runs, or puts it at source when no player is found.
 */
#include "flight/followplayertarget.h"

#include <limits>

#include "runtime/Engine.h"
#include "runtime/Time.h"
#include "runtime/Transform.h"

namespace Stratoform {

void followplayertarget::describe(runtime::TypeBuilder<followplayertarget>& t) {
    t.field("thetarget", &followplayertarget::thetarget);
    t.field("target", &followplayertarget::target);
    t.field("smoothTime", &followplayertarget::smoothTime);
    t.field("velocity", &followplayertarget::velocity);
    t.field("source", &followplayertarget::source);
}

void followplayertarget::onUpdate() {
    if (runtime::Time::frame_count() % 10 != 0) return;
    // Searched by tag only while the reference is empty; a found player is kept.
    if (!thetarget) thetarget = engine().find_with_tag("Player");
    runtime::Transform& self = transform();
    if (runtime::GameObject* player = thetarget.get()) {
        self.set_position(runtime::Vector3::smooth_damp(
            self.position(), player->transform().position(), velocity, smoothTime,
            std::numeric_limits<float>::infinity(), runtime::Time::delta_time()));
    } else {
        // An immediate jump, without easing.
        self.set_position(source);
    }
}

}  // namespace Stratoform
