#pragma once

#include "battle/GAME_MANAGER.h"
#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/services/ConnectivityChecker.h"

namespace MAINCONTROLLER {

// The battle's connectivity watcher, on the battle manager's object: a loss
// of the network ends the battle through its game over.
class NetworkChecking : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::NetworkChecking";
    runtime::Ref<GAME_MANAGER> gamemanager;

    static void describe(runtime::TypeBuilder<NetworkChecking>& t);

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

    void OnStatusChanged(runtime::ConnectivityStatus status);

  private:
    runtime::ConnectivityChecker::ListenerId listener_ = 0;
    bool first_run_done_ = false;
    // A loss heard while the scene was still being started, ended on the
    // first frame, once the battle manager has started too.
    bool loss_before_start_ = false;
};

}  // namespace MAINCONTROLLER
