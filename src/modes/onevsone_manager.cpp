#include "modes/onevsone_manager.h"

#include "modes/ModeSpawn.h"
#include "profile/DataObject.h"
#include "runtime/Engine.h"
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
    // A dogfight without a place or a jet to spawn would be an empty battle.
    t.check([](const onevsone_manager& m, runtime::LoadContext& ctx) {
        if (m.spawnpoints.empty()) {
            runtime::LoadContext::Scope field(ctx, ".spawnpoints");
            ctx.fail("needs at least one spawn point");
        }
        if (m.enemy.empty()) {
            runtime::LoadContext::Scope field(ctx, ".enemy");
            ctx.fail("needs at least one enemy template");
        }
    });
}

void onevsone_manager::onStart() {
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
