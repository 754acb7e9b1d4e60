#pragma once

#include <string>

#include "menus/Hangar_Manager.h"
#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/services/ConnectivityChecker.h"

namespace MAINCONTROLLER {

// A connectivity watcher that reports a loss by scene: in the scene "0Menu"
// to the hangar manager's retry button, in any other scene to the battle
// manager of its object "GameManager", whose game over ends the battle.
class HomeNetworkchecking : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::HomeNetworkchecking";
    // The active scene's name, refreshed each frame and on each status change.
    std::string mscene;
    runtime::Ref<Hangar_Manager> hangarmanager;

    static void describe(runtime::TypeBuilder<HomeNetworkchecking>& t);

    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;

    void OnStatusChanged(runtime::ConnectivityStatus status);

  private:
    Hangar_Manager* find_hangar() const;
    runtime::ConnectivityChecker::ListenerId listener_ = 0;
};

}  // namespace MAINCONTROLLER
