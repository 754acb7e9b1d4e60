/*
 * Plays one fixed flash when the component starts: onStart launches the Sequence coroutine, which
 * switches three parts through show and ends after 3.5 seconds of waits.
 */
#include "weapons/soneffectdamage.h"

namespace Armament {

void soneffectdamage::describe(runtime::TypeBuilder<soneffectdamage>& t) {
    t.field("one", &soneffectdamage::one);
    t.field("two", &soneffectdamage::two);
    t.field("three", &soneffectdamage::three);
    t.routine("Sequence", &soneffectdamage::Sequence);
}

void soneffectdamage::onStart() {
    start_routine(Sequence());
}

void soneffectdamage::show(const runtime::Ref<runtime::GameObject>& part, bool shown) {
    // An unset part is skipped and the sequence goes on with the others.
    if (part) part->set_active(shown);
}

runtime::Routine soneffectdamage::Sequence() {
    co_await runtime::wait_seconds(0.5);
    show(one, true);
    co_await runtime::wait_seconds(1.0);
    show(two, true);
    co_await runtime::wait_seconds(0.8);
    show(three, true);
    co_await runtime::wait_seconds(0.3);
    // All three parts are lit from 2.3 to 2.6 seconds.
    show(one, false);
    co_await runtime::wait_seconds(0.4);
    show(two, false);
    co_await runtime::wait_seconds(0.5);
    show(three, false);
}

}  // namespace Armament
