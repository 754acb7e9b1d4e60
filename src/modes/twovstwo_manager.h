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

namespace runtime {
class GameObject;
}

namespace MAINCONTROLLER {

// The two-versus-two dogfight's mode manager: the versus record's two
// opponents and the wingman, spawned 0, 2 and 4 s into the battle. Enemy one
// comes back at the last drawn spawn place; enemy two and the friend each
// draw a new one. The battle manager calls the three spawns for respawns.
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

    void onStart() override;

    void spawnenemyone();
    void spawnenemytwo();
    void spawnfriend();

  private:
    void drawspawnpoint();
    runtime::GameObject* spawnat(const std::vector<runtime::Resource<runtime::Template>>& list,
                                 int index, const char* list_name, const std::string& tag);
    void setenemynumber(runtime::GameObject* jet, int number);
};

}  // namespace MAINCONTROLLER
