/*
 * Turns a change to any status but Connected into a game over on the GAME_MANAGER of the same
 * object. The listener registered at creation can fire before onStart has looked that component
 * up. OnStatusChanged therefore either ends the battle at once or leaves a flag for onUpdate to
 * consume, and onDestroy gives the subscription back.
 */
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
        // The reference is tested on each call, so a status that arrives once the component is
        // gone is dropped.
        if (self) self->OnStatusChanged(status);
    });
}

void NetworkChecking::onStart() {
    first_run_done_ = true;
    gamemanager = get_component<GAME_MANAGER>();
    if (!gamemanager)
        runtime::Log::error("NetworkChecking on \"" + game_object().name() +
                            "\" has no GAME_MANAGER beside it: a lost network ends no battle");
}

void NetworkChecking::onUpdate() {
    if (!loss_before_start_) return;
    loss_before_start_ = false;
    if (gamemanager) gamemanager->gameover();
}

void NetworkChecking::onDestroy() {
    stop_watching(engine(), listener_);
    // Zero is the id that stop_watching ignores.
    listener_ = 0;
}

void NetworkChecking::OnStatusChanged(ConnectivityStatus status) {
    if (status == ConnectivityStatus::Connected) return;
    // The first check can answer before the scene's first frame: a battle
    // that has not started yet is ended as soon as it has.
    if (!first_run_done_) {
        loss_before_start_ = true;
    } else if (gamemanager) {
        gamemanager->gameover();
    }
    runtime::Log::info(std::string("Internet Connection Status changed to: ") +
                       runtime::to_string(status));
}

}  // namespace MAINCONTROLLER
