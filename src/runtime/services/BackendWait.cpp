/*
 * Lets a script step block until network answers have come in and taken effect. Both entry points
 * read their time limit first, so a bad "seconds" throws even when there is nothing to wait for.
 * They then loop, draining the engine's main queue and testing a condition until it holds or the
 * limit passes. Because this loop takes the place of the frame's own draining, it has to run on
 * the main thread.
 */
#include "runtime/services/BackendWait.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "runtime/Engine.h"
#include "runtime/services/BackendClient.h"
#include "runtime/services/ConnectivityChecker.h"
#include "runtime/services/OnlineServices.h"

namespace runtime {

namespace {

double limit_of(const nlohmann::json& step) {
    double seconds = 30.0;
    if (auto s = step.find("seconds"); s != step.end()) {
        if (!s->is_number() || s->get<double>() <= 0)
            throw std::invalid_argument("\"seconds\" is a positive number");
        seconds = s->get<double>();
    }
    return seconds;
}

// Applies what arrives on the main thread, as the frame would, until `done`
// holds; throws when it still does not after `seconds` of wall time.
template <class Done>
void hold_until(Engine& engine, double seconds, const char* what, Done done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // Drained before the test, since results take effect only here; even a tiny limit gets one
        // drain and one test.
        engine.main_queue().drain();
        if (done()) return;
        if (std::chrono::steady_clock::now() > limit)
            throw std::runtime_error(std::string(what) + " after " + std::to_string(seconds) +
                                     " s");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

void wait_for_backend(Engine& engine, const nlohmann::json& step) {
    const double seconds = limit_of(step);
    auto* online = engine.find_service<OnlineServices>();
    if (!online) return;  // nothing was ever sent
    BackendClient& backend = online->backend();
    ConnectivityChecker& checker = online->connectivity();
    hold_until(engine, seconds, "backend requests or a connectivity check still unanswered", [&] {
        // A stop-on-success check clears its running flag while its result is still queued, so the
        // queue must be empty as well.
        return backend.requests_in_flight() == 0 && !checker.check_pending() &&
               engine.main_queue().pending() == 0;
    });
}

void wait_for_online(Engine& engine, const nlohmann::json& step) {
    const double seconds = limit_of(step);
    ConnectivityChecker& checker = engine.service<OnlineServices>().connectivity();
    hold_until(engine, seconds, "the connectivity checker still does not report Connected",
               [&] { return checker.status() == ConnectivityStatus::Connected; });
}

}  // namespace runtime
