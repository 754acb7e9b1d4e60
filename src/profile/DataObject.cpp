#include "profile/DataObject.h"

#include "runtime/Engine.h"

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
    } else if (DO.get() != this) {
        // The menu scene was loaded again: the first holder stays.
        engine().destroy(&game_object());
    }
}

}  // namespace MAINCONTROLLER
