/*
 * Turns its object by speed times frame time, so the rate does not depend on the frame rate: 90
 * degrees per second over 0.02 s is 1.8 degrees.
 */
#include "demo/DemoSpinner.h"

#include "runtime/Time.h"

namespace Demo {

void DemoSpinner::describe(runtime::TypeBuilder<DemoSpinner>& t) {
    t.field("degreesPerSecond", &DemoSpinner::degreesPerSecond);
}

void DemoSpinner::onUpdate() {
    transform().rotate(runtime::Vector3::up(), degreesPerSecond * runtime::Time::delta_time(),
                       runtime::Space::World);
}

}  // namespace Demo
