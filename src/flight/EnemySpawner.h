#pragma once

#include <string>
#include <vector>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"

namespace runtime {
struct Template;
class MarkerService;
}  // namespace runtime

namespace Stratoform {

// Keeps up to `enemyCount` objects of a tag alive around itself, one spawn
// every `timeSpawn` seconds at most, each with an enemy marker.
class EnemySpawner : public runtime::Component {
  public:
    bool Enabled = true;
    std::vector<runtime::Resource<runtime::Template>> Objectman;
    float timeSpawn = 3.0f;
    int enemyCount = 10;
    int radius = 10;
    std::string Tag = "Enemy";
    std::string Type = "Enemy";  // kept for scene data; not read
    float timetemp = 0.0f;
    int indexSpawn = 0;
    runtime::Ref<runtime::MarkerService> offScreenArrow;

    static constexpr const char* type_name = "Stratoform::EnemySpawner";
    static void describe(runtime::TypeBuilder<EnemySpawner>& t);

    void onStart() override;
    void onUpdate() override;

  private:
    std::vector<runtime::GameObject*> found_;  // reused by the per-frame count
};

}  // namespace Stratoform
