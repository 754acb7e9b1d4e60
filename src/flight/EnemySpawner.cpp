/*
 * Refills the scene with objects of one tag. While enabled, it counts them each frame and has
 * waveobject spawn another around this object once there are too few and the wait is over. The
 * template index is drawn ahead, in onStart and again after each spawn attempt.
 */
#include "flight/EnemySpawner.h"

#include "flight/waveobject.h"
#include "runtime/Engine.h"
#include "runtime/Time.h"
#include "runtime/services/MarkerService.h"

namespace Stratoform {

void EnemySpawner::describe(runtime::TypeBuilder<EnemySpawner>& t) {
    t.field("Enabled", &EnemySpawner::Enabled);
    t.field("Objectman", &EnemySpawner::Objectman);
    t.field("timeSpawn", &EnemySpawner::timeSpawn);
    t.field("enemyCount", &EnemySpawner::enemyCount);
    t.field("radius", &EnemySpawner::radius);
    t.field("Tag", &EnemySpawner::Tag);
    t.field("Type", &EnemySpawner::Type);
    t.field("timetemp", &EnemySpawner::timetemp);
    t.field("indexSpawn", &EnemySpawner::indexSpawn);
    t.field("offScreenArrow", &EnemySpawner::offScreenArrow);
}

void EnemySpawner::onStart() {
    indexSpawn = waveobject::RandomIndex(Objectman);
    timetemp = static_cast<float>(runtime::Time::time());
}

void EnemySpawner::onUpdate() {
    if (!Enabled) return;
    engine().find_all_with_tag(Tag, found_);
    if (static_cast<int>(found_.size()) >= enemyCount) return;
    if (runtime::Time::time() <= timetemp + timeSpawn) return;
    // The timer restarts before the spawn, so an attempt that yields null also waits the full
    // timeSpawn before the next.
    timetemp = static_cast<float>(runtime::Time::time());
    runtime::GameObject* spawned =
        waveobject::SpawnAround(*this, Objectman, indexSpawn, radius, Tag);
    indexSpawn = waveobject::RandomIndex(Objectman);
    if (spawned && offScreenArrow) offScreenArrow->AddIndicator(spawned->transform(), 0);
}

}  // namespace Stratoform
