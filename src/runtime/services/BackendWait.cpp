#include "runtime/services/BackendWait.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "runtime/Engine.h"
#include "runtime/services/BackendClient.h"
#include "runtime/services/OnlineServices.h"

namespace runtime {

void wait_for_backend(Engine& engine, const nlohmann::json& step) {
    double seconds = 30.0;
    if (auto s = step.find("seconds"); s != step.end()) {
        if (!s->is_number() || s->get<double>() <= 0)
            throw std::invalid_argument("\"seconds\" is a positive number");
        seconds = s->get<double>();
    }
    auto* online = engine.find_service<OnlineServices>();
    if (!online) return;  // nothing was ever sent
    BackendClient& backend = online->backend();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // Answers are applied here, on the main thread, as the frame would.
        engine.main_queue().drain();
        if (backend.requests_in_flight() == 0 && engine.main_queue().pending() == 0) return;
        if (std::chrono::steady_clock::now() > limit)
            throw std::runtime_error("backend requests still unanswered after " +
                                     std::to_string(seconds) + " s");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace runtime
