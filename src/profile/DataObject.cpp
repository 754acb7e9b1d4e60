#include "profile/DataObject.h"

#include "profile/StoredKeys.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"

namespace MAINCONTROLLER {

runtime::Ref<DataObject> DataObject::DO;

void DataObject::describe(runtime::TypeBuilder<DataObject>& t) {
    t.field("dataobject", &DataObject::dataobject);
}

// Claimed when it first runs, not when created: readers of DO wait for the
// menu scene's first start phase.
void DataObject::onStart() {
    if (!DO) {
        engine().keep_across_scene_loads(game_object());
        DO = this;
        // A menu that has not named the player yet: the stored choices stand in.
        if (dataobject.player.name.empty() && engine().store()) fill_player_from_store();
    } else if (DO.get() != this) {
        // The menu scene was loaded again: the first holder stays.
        engine().destroy(&game_object());
    }
}

}  // namespace MAINCONTROLLER

namespace MAINCONTROLLER {

void DataObject::fill_player_from_store() {
    playersdata& player = dataobject.player;
    player.name = Stored::get(keys::playername, "Username");
    player.aircraft = Stored::get(keys::Selectedaircraft);
    if (player.level < 1) player.level = 1;  // the cloud profile's level comes with the hangar
}

DataObject& DataObject::CreateFromStore(runtime::Engine& engine) {
    runtime::GameObject& holder = engine.create_object("DataObject");
    auto* data = holder.add_component<DataObject>();
    data->fill_player_from_store();
    engine.keep_across_scene_loads(holder);
    DO = data;
    runtime::Log::info("Profile holder made from the stored choices");
    return *data;
}

}  // namespace MAINCONTROLLER
