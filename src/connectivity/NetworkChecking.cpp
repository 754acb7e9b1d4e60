#include "connectivity/NetworkChecking.h"

#include "connectivity/WatcherSubscription.h"
#include "runtime/Log.h"

namespace MAINCONTROLLER {

using runtime::ConnectivityStatus;

void NetworkChecking::describe(runtime::TypeBuilder<NetworkChecking>& t) {
    t.field("gamemanager", &NetworkChecking::gamemanager);
}

void NetworkChecking::onCreate() {
    runtime::Ref<NetworkChecking> self(this);
    listener_ = watch_connectivity(engine(), [self](ConnectivityStatus status) {
        if (self) self->OnStatusChanged(status);
    });
}

void NetworkChecking::onStart() {
    gamemanager = get_component<GAME_MANAGER>();
    if (!gamemanager)
        runtime::Log::error("NetworkChecking on \"" + game_object().name() +
                            "\" has no GAME_MANAGER beside it: a lost network ends no battle");
}

void NetworkChecking::onDestroy() {
    stop_watching(engine(), listener_);
    listener_ = 0;
}

void NetworkChecking::OnStatusChanged(ConnectivityStatus status) {
    if (status == ConnectivityStatus::Connected) return;
    if (gamemanager) gamemanager->gameover();
    runtime::Log::info(std::string("Internet Connection Status changed to: ") +
                       runtime::to_string(status));
}

}  // namespace MAINCONTROLLER
