/*
 * Counts in a label from a routine that onStart starts.
 */
#include "connectivity/testing.h"

#include <string>

namespace MAINCONTROLLER {

void testing::describe(runtime::TypeBuilder<testing>& t) {
    t.field("score", &testing::score);
    t.field("countTo", &testing::countTo);
}

void testing::onStart() {
    start_routine(count_up());
}

runtime::Routine testing::count_up() {
    // Both ends are shown: 100 gives 101 numbers, and a negative countTo gives none.
    for (int n = 0; n <= countTo; ++n) {
        if (score) score->set_text(std::to_string(n));
        co_await runtime::wait_seconds(0.1);
    }
}

}  // namespace MAINCONTROLLER
