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
class wave_manager;
}

namespace Stratoform {

// The spawner of one wave of wave survival: releases its enemies one at a
// time until `enemyCount` are alive together, then stops spawning; once the
// wave is complete and no object of its tag is left it tells the wave manager.
class waveobject : public runtime::Component {
  public:
    bool Enabled = true;
    std::vector<runtime::Resource<runtime::Template>> Objectman;
    float timeSpawn = 3.0f;
    int enemyCount = 2;
    int radius = 10;
    std::string Tag = "Enemy";
    std::string Type = "Enemy";  // kept for scene data; not read
    float timetemp = 0.0f;
    int indexSpawn = 0;
    runtime::Ref<MAINCONTROLLER::wave_manager> wavemanagerscript;
    int tester = 0;   // 1 once the wave has been complete: no more spawns
    int testerr = 0;  // 1 once at least one enemy has been spawned

    static constexpr const char* type_name = "Stratoform::waveobject";
    static void describe(runtime::TypeBuilder<waveobject>& t);

    void onStart() override;
    void onUpdate() override;

    // Spawns `templates[index]` at a random whole-number offset in
    // [-radius, radius) on x and z around `origin`, unrotated, tagged `tag`.
    // Shared with EnemySpawner. Null (logged) when the entry is missing.
    static runtime::GameObject* SpawnAround(
        runtime::Component& origin,
        const std::vector<runtime::Resource<runtime::Template>>& templates, int index, int radius,
        const std::string& tag);
    // A uniform index into `templates` (0 when it is empty).
    static int RandomIndex(const std::vector<runtime::Resource<runtime::Template>>& templates);

  private:
    void Spawn();
    std::vector<runtime::GameObject*> found_;  // reused by the per-frame count
};

}  // namespace Stratoform
