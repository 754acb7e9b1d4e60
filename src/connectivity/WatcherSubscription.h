#pragma once

#include <functional>

#include "runtime/services/ConnectivityChecker.h"

namespace runtime {
class Engine;
}

namespace MAINCONTROLLER {

// What both watchers do when created and removed: select the default method,
// subscribe to status changes and start a check that keeps checking; and
// leave again. Zero when there is no checker (no backend configured), which
// is logged as a warning: the scene then plays offline.
runtime::ConnectivityChecker::ListenerId watch_connectivity(
    runtime::Engine& engine, std::function<void(runtime::ConnectivityStatus)> on_change);
void stop_watching(runtime::Engine& engine, runtime::ConnectivityChecker::ListenerId id);

}  // namespace MAINCONTROLLER
