#include "modes/twovstwo_manager.h"

namespace MAINCONTROLLER {

void twovstwo_manager::describe(runtime::TypeBuilder<twovstwo_manager>& t) {
    t.field("spawnpoints", &twovstwo_manager::spawnpoints);
    t.field("enemy", &twovstwo_manager::enemy);
    t.field("friend", &twovstwo_manager::friend_);
    t.field("radius", &twovstwo_manager::radius);
    t.field("Tag", &twovstwo_manager::Tag);
    t.field("Tagfriend", &twovstwo_manager::Tagfriend);
}

}  // namespace MAINCONTROLLER
