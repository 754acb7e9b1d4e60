#include "modes/twovstwo_manager.h"

#include "battle/GAME_MANAGER.h"
#include "modes/ModeSpawn.h"
#include "modes/enemyvsmanager.h"
#include "profile/DataObject.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/Random.h"

namespace MAINCONTROLLER {

void twovstwo_manager::describe(runtime::TypeBuilder<twovstwo_manager>& t) {
    t.field("spawnpoints", &twovstwo_manager::spawnpoints);
    t.field("enemy", &twovstwo_manager::enemy);
    t.field("friend", &twovstwo_manager::friend_);
    t.field("radius", &twovstwo_manager::radius);
    t.field("Tag", &twovstwo_manager::Tag);
    t.field("Tagfriend", &twovstwo_manager::Tagfriend);
    t.field("spawnpointindex", &twovstwo_manager::spawnpointindex);
    t.field("friendspawnindex", &twovstwo_manager::friendspawnindex);
    t.field("enemyonespawnindex", &twovstwo_manager::enemyonespawnindex);
    t.field("enemytwospawnindex", &twovstwo_manager::enemytwospawnindex);
    t.operation("spawnenemyone", &twovstwo_manager::spawnenemyone);
    t.operation("spawnenemytwo", &twovstwo_manager::spawnenemytwo);
    t.operation("spawnfriend", &twovstwo_manager::spawnfriend);
}

void twovstwo_manager::onStart() {
    // A scene may carry the manager switched on in another mode: the battle
    // manager switches it off, but it must not spawn meanwhile.
    if (GAME_MANAGER* battle = GAME_MANAGER::instance.get(); battle && battle->mode != 2) return;
    // Scene data of a scene that offers the dogfight; without it the battle
    // would be empty.
    if (spawnpoints.empty() || enemy.empty() || friend_.empty())
        runtime::Log::error(game_object().name() +
                            ": a dogfight needs spawn points, enemy jets and friend jets");
    drawspawnpoint();
    // A dogfight started without the hangar plays the record's defaults.
    if (DataObject* profile = DataObject::DO.get()) {
        enemyonespawnindex = profile->dataobject.enemyone.aircraft;
        enemytwospawnindex = profile->dataobject.enemytwo.aircraft;
        friendspawnindex = profile->dataobject.friend_.aircraft;
    }
    spawnenemyone();
    invoke("spawnenemytwo", 2.0);
    invoke("spawnfriend", 4.0);
}

void twovstwo_manager::drawspawnpoint() {
    spawnpointindex = runtime::Random::range(0, static_cast<int>(spawnpoints.size()));
}

runtime::GameObject* twovstwo_manager::spawnat(
    const std::vector<runtime::Resource<runtime::Template>>& list, int index, const char* list_name,
    const std::string& tag) {
    const runtime::Template* jet = TemplateAt(list, index, game_object().name(), list_name);
    if (!jet || spawnpointindex >= static_cast<int>(spawnpoints.size())) return nullptr;
    runtime::GameObject* place = spawnpoints[static_cast<std::size_t>(spawnpointindex)].get();
    if (!place) return nullptr;
    return SpawnAround(engine(), *jet, place->transform().position(), radius, tag);
}

void twovstwo_manager::setenemynumber(runtime::GameObject* jet, int number) {
    if (!jet) return;
    if (auto* setup = jet->get_component<enemyvsmanager>()) {
        setup->enemynumber = number;
    } else {
        // Without it the death handler cannot tell which enemy to respawn.
        runtime::Log::error(jet->name() + " has no enemyvsmanager; it is respawned as enemy one");
    }
}

void twovstwo_manager::spawnenemyone() {
    // At the last drawn place: enemy one never draws one of its own.
    setenemynumber(spawnat(enemy, enemyonespawnindex, "enemy", Tag), 0);
}

void twovstwo_manager::spawnenemytwo() {
    drawspawnpoint();
    setenemynumber(spawnat(enemy, enemytwospawnindex, "enemy", Tag), 1);
}

void twovstwo_manager::spawnfriend() {
    drawspawnpoint();
    spawnat(friend_, friendspawnindex, "friend", Tagfriend);
}

}  // namespace MAINCONTROLLER
