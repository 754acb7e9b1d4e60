#pragma once

#include "profile/vsdata.h"
#include "runtime/Component.h"
#include "runtime/Ref.h"

namespace MAINCONTROLLER {

// The profile holder: its one instance survives scene loads and carries the
// versus record from the hangar into the battle.
class DataObject : public runtime::Component {
  public:
    // The one live instance; empty until the menu scene's holder first runs.
    static runtime::Ref<DataObject> DO;

    vsdata dataobject;

    static constexpr const char* type_name = "MAINCONTROLLER::DataObject";
    static void describe(runtime::TypeBuilder<DataObject>& t);
    void onStart() override;

    // A battle started without the hangar (a scene loaded directly) makes
    // the holder the hangar would have left: the player's record from the
    // stored name and aircraft choice. It is claimed at once.
    static DataObject& CreateFromStore(runtime::Engine& engine);

  private:
    // The player's record from the stored name and aircraft choice.
    void fill_player_from_store();
};

}  // namespace MAINCONTROLLER
