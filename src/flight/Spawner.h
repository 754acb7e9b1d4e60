#pragma once

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"

namespace Stratoform {

// A spawn timer: counts frames and starts over whenever fewer objects than
// `enemyCount` carry the tag of `Objectman`. It creates nothing itself.
class Spawner : public runtime::Component {
  public:
    runtime::Ref<runtime::Transform> Objectman;  // its tag is the one counted
    float timeSpawn = 0.0f;                      // frames since the last start-over
    int timeSpawnMax = 0;                        // 0 or less means 10
    float enemyCount = 0.0f;
    int radian = 0;  // kept for scene data; not read

    static constexpr const char* type_name = "Stratoform::Spawner";
    static void describe(runtime::TypeBuilder<Spawner>& t);

    void onStart() override;
    void onUpdate() override;

  private:
    std::vector<runtime::GameObject*> found_;
};

}  // namespace Stratoform
