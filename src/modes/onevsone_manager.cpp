#include "modes/onevsone_manager.h"

namespace MAINCONTROLLER {

void onevsone_manager::describe(runtime::TypeBuilder<onevsone_manager>& t) {
    t.field("spawnpoints", &onevsone_manager::spawnpoints);
    t.field("enemy", &onevsone_manager::enemy);
    t.field("radius", &onevsone_manager::radius);
    t.field("Tag", &onevsone_manager::Tag);
}

}  // namespace MAINCONTROLLER
