/*
 * Turns its object about the vertical axis by degreesPerSecond times the frame's delta time,
 * whatever the frame rate.
 */
#include "menus/Turntable.h"

#include "runtime/Time.h"
#include "runtime/Transform.h"

namespace MAINCONTROLLER {

void Turntable::describe(runtime::TypeBuilder<Turntable>& t) {
    t.field("degreesPerSecond", &Turntable::degreesPerSecond);
}

void Turntable::onUpdate() {
    transform().rotate({0.0f, degreesPerSecond * runtime::Time::delta_time(), 0.0f});
}

}  // namespace MAINCONTROLLER
