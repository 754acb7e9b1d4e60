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

// The two-versus-two dogfight's mode manager, declared with its fields.
class twovstwo_manager : public runtime::Component {
  public:
    std::vector<runtime::Ref<runtime::GameObject>> spawnpoints;
    std::vector<runtime::Resource<runtime::Template>> enemy;
    std::vector<runtime::Resource<runtime::Template>> friend_;  // "friend" in data
    int radius = 10;
    std::string Tag = "Enemy";
    std::string Tagfriend = "friend";
    int spawnpointindex = 0;
    int friendspawnindex = 0;
    int enemyonespawnindex = 0;
    int enemytwospawnindex = 0;

    static constexpr const char* type_name = "MAINCONTROLLER::twovstwo_manager";
    static void describe(runtime::TypeBuilder<twovstwo_manager>& t);
};

}  // namespace MAINCONTROLLER
