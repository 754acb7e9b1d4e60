#include "modes/onevsone_manager.h"

#include "battle/GAME_MANAGER.h"
#include "modes/ModeSpawn.h"
#include "profile/DataObject.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/Random.h"

namespace MAINCONTROLLER {

void onevsone_manager::describe(runtime::TypeBuilder<onevsone_manager>& t) {
    t.field("spawnpoints", &onevsone_manager::spawnpoints);
    t.field("enemy", &onevsone_manager::enemy);
    t.field("radius", &onevsone_manager::radius);
    t.field("Tag", &onevsone_manager::Tag);
    t.field("spawnpointindex", &onevsone_manager::spawnpointindex);
    t.field("enemyspawnindex", &onevsone_manager::enemyspawnindex);
    t.operation("spawn", &onevsone_manager::spawn);
}

void onevsone_manager::onStart() {
    // A scene may carry the manager switched on in another mode: the battle
    // manager switches it off, but it must not spawn meanwhile.
    if (GAME_MANAGER* battle = GAME_MANAGER::instance.get(); battle && battle->mode != 1) return;
    // Scene data of a scene that offers the dogfight; without it the battle
    // would be empty.
    if (spawnpoints.empty() || enemy.empty())
        runtime::Log::error(game_object().name() +
                            ": a dogfight needs spawn points and enemy jets");
    spawnpointindex = runtime::Random::range(0, static_cast<int>(spawnpoints.size()));
    // A dogfight started without the hangar plays the record's defaults.
    enemyspawnindex = DataObject::DO ? DataObject::DO->dataobject.enemyone.aircraft : 0;
    spawn();
}

void onevsone_manager::spawn() {
    const runtime::Template* jet =
        TemplateAt(enemy, enemyspawnindex, game_object().name(), "enemy");
    if (!jet || spawnpointindex >= static_cast<int>(spawnpoints.size())) return;
    runtime::GameObject* place = spawnpoints[static_cast<std::size_t>(spawnpointindex)].get();
    if (!place) return;
    SpawnAround(engine(), *jet, place->transform().position(), radius, Tag);
}

}  // namespace MAINCONTROLLER
