/*
 * Adds up pings and their strengths and emits one event per ping, with the running count; both
 * forms of Ping end in the one that takes a strength.
 */
#include "demo/DemoReceiver.h"

#include <nlohmann/json.hpp>

#include "runtime/Engine.h"

namespace Demo {

void DemoReceiver::describe(runtime::TypeBuilder<DemoReceiver>& t) {
    t.field("pings", &DemoReceiver::pings);
    // Ping is overloaded, so a cast has to pick the form being registered.
    t.operation("Ping", static_cast<void (DemoReceiver::*)()>(&DemoReceiver::Ping));
    t.operation<int>("Ping", static_cast<void (DemoReceiver::*)(int)>(&DemoReceiver::Ping));
}

void DemoReceiver::Ping() {
    Ping(1);
}

void DemoReceiver::Ping(int strength) {
    ++pings;
    totalStrength += strength;
    engine().emit("ping",
                  {{"object", game_object().name()}, {"strength", strength}, {"pings", pings}});
}

}  // namespace Demo
