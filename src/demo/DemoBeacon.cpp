/*
 * Runs one routine that waits, pings the target and places a copy of the marker, pingCount times,
 * then logs its end and may ask the program to quit. The wait opens each pass, so the defaults
 * send pings 1 to 4 at about 0.5, 1.0, 1.5 and 2.0 s.
 */
#include "demo/DemoBeacon.h"

#include <nlohmann/json.hpp>

#include "runtime/Engine.h"
#include "runtime/Log.h"

namespace Demo {

void DemoBeacon::describe(runtime::TypeBuilder<DemoBeacon>& t) {
    t.field("target", &DemoBeacon::target);
    t.field("marker", &DemoBeacon::marker);
    t.field("interval", &DemoBeacon::interval);
    t.field("pingCount", &DemoBeacon::pingCount);
    t.field("quitWhenDone", &DemoBeacon::quitWhenDone);
    t.routine("Broadcast", &DemoBeacon::Broadcast);
}

void DemoBeacon::onStart() {
    start_routine("Broadcast");
}

runtime::Routine DemoBeacon::Broadcast() {
    for (int i = 1; i <= pingCount; ++i) {
        co_await runtime::wait_seconds(interval);
        if (target) target->send_message("Ping", i);
        if (marker) {
            // The offset grows with the ping number: the third copy stands 6 units along x.
            runtime::Vector3 at = transform().position() + runtime::Vector3(2.0f * i, 0.0f, 0.0f);
            if (auto* copy = engine().instantiate(*marker, at, runtime::Quaternion::identity())) {
                engine().emit("spawn", {{"name", copy->name()}, {"tag", copy->tag()}});
                // At an interval of 0.5 s the delay is 0.75 s, so a copy outlasts the next ping.
                engine().destroy(copy, interval * 1.5);
            }
        }
    }
    runtime::Log::info("Beacon finished");
    if (quitWhenDone) engine().request_quit();
}

}  // namespace Demo
