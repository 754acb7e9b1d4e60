/*
 * Routes a lost connection to the manager that can act on it in the active scene. onCreate
 * subscribes and keeps the listener id, which onDestroy uses to unsubscribe. In between,
 * OnStatusChanged looks up scene and manager afresh, so it doesn't depend on what onUpdate last
 * stored.
 */
#include "connectivity/HomeNetworkchecking.h"

#include "battle/GAME_MANAGER.h"
#include "connectivity/WatcherSubscription.h"
#include "runtime/Engine.h"
#include "runtime/Scene.h"

namespace MAINCONTROLLER {

using runtime::ConnectivityStatus;

namespace {
// The menu scene this watcher knows by name.
constexpr const char* kMenuScene = "0Menu";
}  // namespace

void HomeNetworkchecking::describe(runtime::TypeBuilder<HomeNetworkchecking>& t) {
    t.field("mscene", &HomeNetworkchecking::mscene);
    t.field("hangarmanager", &HomeNetworkchecking::hangarmanager);
}

void HomeNetworkchecking::onCreate() {
    // The callback tests this reference before using it, so a status that arrives after the
    // component is gone is dropped.
    runtime::Ref<HomeNetworkchecking> self(this);
    listener_ = watch_connectivity(engine(), [self](ConnectivityStatus status) {
        if (self) self->OnStatusChanged(status);
    });
}

void HomeNetworkchecking::onDestroy() {
    stop_watching(engine(), listener_);
    listener_ = 0;
}

Hangar_Manager* HomeNetworkchecking::find_hangar() const {
    runtime::GameObject* object = engine().find("Hangar_Manager");
    return object ? object->get_component<Hangar_Manager>() : nullptr;
}

void HomeNetworkchecking::onUpdate() {
    mscene = engine().active_scene().name();
    // In other scenes the field isn't reassigned.
    if (mscene == kMenuScene) hangarmanager = find_hangar();
}

void HomeNetworkchecking::OnStatusChanged(ConnectivityStatus status) {
    mscene = engine().active_scene().name();
    // Any status other than Connected counts as a loss.
    if (status == ConnectivityStatus::Connected) return;
    if (mscene == kMenuScene) {
        hangarmanager = find_hangar();
        if (hangarmanager) hangarmanager->NetworkFail();
        return;
    }
    // If the object or its component is absent, the loss is ignored.
    runtime::GameObject* object = engine().find("GameManager");
    if (auto* manager = object ? object->get_component<GAME_MANAGER>() : nullptr)
        manager->gameover();
}

}  // namespace MAINCONTROLLER
