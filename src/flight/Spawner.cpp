/*
 * Runs a frame counter that starts over when too few objects share the tag of Objectman. The
 * marker's renderer is switched off at start.
 */
#include "flight/Spawner.h"

#include "runtime/Engine.h"
#include "runtime/graphics/Renderer.h"

namespace Stratoform {

void Spawner::describe(runtime::TypeBuilder<Spawner>& t) {
    t.field("Objectman", &Spawner::Objectman);
    t.field("timeSpawn", &Spawner::timeSpawn);
    t.field("timeSpawnMax", &Spawner::timeSpawnMax);
    t.field("enemyCount", &Spawner::enemyCount);
    t.field("radian", &Spawner::radian);
}

void Spawner::onStart() {
    // The spawner's own marker mesh is for the editor's eyes only.
    if (auto* renderer = get_component<runtime::Renderer>()) renderer->set_enabled(false);
}

void Spawner::onUpdate() {
    timeSpawn += 1.0f;
    if (!Objectman) return;
    engine().find_all_with_tag(Objectman->game_object().tag(), found_);
    // With the default limit of 10 the counter returns to 0 on the tenth update. While enough
    // objects exist it runs past the limit, then restarts as soon as one is short.
    const int limit = timeSpawnMax <= 0 ? 10 : timeSpawnMax;
    if (static_cast<float>(found_.size()) < enemyCount && timeSpawn >= static_cast<float>(limit))
        timeSpawn = 0.0f;
}

}  // namespace Stratoform
