/*
 * Splits the wobble between a routine and the frame update. Jitter draws a goal offset into
 * newJitterRot at intervals, while onUpdate moves jitterRot toward it and writes the result to the
 * transform. onStart must record the rest angles first, because each update overwrites the local
 * rotation.
 */
#include "flight/AAJitterDirection.h"

#include "runtime/Random.h"
#include "runtime/Time.h"
#include "runtime/Transform.h"

namespace Stratoform {

void AAJitterDirection::describe(runtime::TypeBuilder<AAJitterDirection>& t) {
    t.field("jitterSpeed", &AAJitterDirection::jitterSpeed);
    t.field("jitterAngleMax", &AAJitterDirection::jitterAngleMax);
    t.field("jitterRefreshRate", &AAJitterDirection::jitterRefreshRate);
    t.field("startingEulers", &AAJitterDirection::startingEulers);
    t.field("newJitterRot", &AAJitterDirection::newJitterRot);
    t.field("jitterRot", &AAJitterDirection::jitterRot);
    t.routine("Jitter", &AAJitterDirection::Jitter);
}

void AAJitterDirection::onStart() {
    startingEulers = transform().local_euler_angles();
    start_routine("Jitter");
}

runtime::Routine AAJitterDirection::Jitter() {
    while (true) {
        const float m = jitterAngleMax;
        newJitterRot =
            runtime::Vector3(runtime::Random::range(-m, m), runtime::Random::range(-m, m),
                             runtime::Random::range(-m, m));
        // This fallback is written to the field itself, while the one for the rate below stays
        // local.
        if (jitterSpeed <= 0.0f) jitterSpeed = 1.0f;
        // A rate of 0 or less would wait forever or not at all.
        const double rate = jitterRefreshRate > 0.0f ? jitterRefreshRate : 1.0f;
        co_await runtime::wait_seconds(1.0 / rate);
    }
}

void AAJitterDirection::onUpdate() {
    // At 90 degrees per second and 15 goals per second the offset covers about 6 degrees per goal,
    // so a distant goal can be replaced before it is reached.
    jitterRot = runtime::Vector3::move_towards(jitterRot, newJitterRot,
                                               jitterSpeed * runtime::Time::delta_time());
    // Built from the rest angles, not the current ones, so the offsets do not add up.
    transform().set_local_euler_angles(startingEulers + jitterRot);
}

}  // namespace Stratoform
