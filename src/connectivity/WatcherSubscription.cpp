#include "connectivity/WatcherSubscription.h"

#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/services/OnlineServices.h"

namespace MAINCONTROLLER {

runtime::ConnectivityChecker::ListenerId watch_connectivity(
    runtime::Engine& engine, std::function<void(runtime::ConnectivityStatus)> on_change) {
    try {
        runtime::ConnectivityChecker& checker =
            engine.service<runtime::OnlineServices>().connectivity();
        checker.use_default_method();
        auto id = checker.on_status_changed(std::move(on_change));
        // Without arguments: a check already running is left alone.
        checker.start_check();
        return id;
    } catch (const std::exception& e) {
        // A run without any backend (a headless battle, the bot, a benchmark)
        // plays offline: nothing to watch, and nothing a loss could end.
        runtime::Log::warning(std::string("The network is not watched, the scene plays offline: ") +
                              e.what());
        return 0;
    }
}

void stop_watching(runtime::Engine& engine, runtime::ConnectivityChecker::ListenerId id) {
    if (!id) return;
    if (auto* online = engine.find_service<runtime::OnlineServices>()) {
        try {
            online->connectivity().remove_listener(id);
        } catch (const std::exception&) {
            // No checker: nothing to leave.
        }
    }
}

}  // namespace MAINCONTROLLER
