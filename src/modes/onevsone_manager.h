#pragma once

#include <string>
#include <vector>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"

namespace runtime {
struct Template;
}

namespace MAINCONTROLLER {

// The one-versus-one dogfight's mode manager: one enemy at a time, the
// versus record's first opponent, always at the spawn place drawn for the
// battle. The battle manager calls spawn() again for each respawn.
class onevsone_manager : public runtime::Component {
  public:
    std::vector<runtime::Ref<runtime::GameObject>> spawnpoints;
    std::vector<runtime::Resource<runtime::Template>> enemy;  // by aircraft index
    int radius = 10;
    std::string Tag = "Enemy";
    int spawnpointindex = 0;
    int enemyspawnindex = 0;

    static constexpr const char* type_name = "MAINCONTROLLER::onevsone_manager";
    static void describe(runtime::TypeBuilder<onevsone_manager>& t);

    void onStart() override;

    // Spawns the enemy at the battle's spawn place.
    void spawn();
};

}  // namespace MAINCONTROLLER
