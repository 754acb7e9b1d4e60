#include "flight/waveobject.h"

#include "modes/wave_manager.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/Random.h"
#include "runtime/Time.h"

namespace Stratoform {

void waveobject::describe(runtime::TypeBuilder<waveobject>& t) {
    t.field("Enabled", &waveobject::Enabled);
    t.field("Objectman", &waveobject::Objectman);
    t.field("timeSpawn", &waveobject::timeSpawn);
    t.field("enemyCount", &waveobject::enemyCount);
    t.field("radius", &waveobject::radius);
    t.field("Tag", &waveobject::Tag);
    t.field("Type", &waveobject::Type);
    t.field("timetemp", &waveobject::timetemp);
    t.field("indexSpawn", &waveobject::indexSpawn);
    t.field("wavemanagerscript", &waveobject::wavemanagerscript);
    t.field("tester", &waveobject::tester);
    t.field("testerr", &waveobject::testerr);
}

int waveobject::RandomIndex(const std::vector<runtime::Resource<runtime::Template>>& templates) {
    return runtime::Random::range(0, static_cast<int>(templates.size()));
}

runtime::GameObject* waveobject::SpawnAround(
    runtime::Component& origin, const std::vector<runtime::Resource<runtime::Template>>& templates,
    int index, int radius, const std::string& tag) {
    // The offsets are drawn even when the entry is missing so a bad entry
    // does not shift the rest of a replayed run.
    const float dx = static_cast<float>(runtime::Random::range(-radius, radius));
    const float dz = static_cast<float>(runtime::Random::range(-radius, radius));
    if (index < 0 || index >= static_cast<int>(templates.size()) || !templates[index]) {
        runtime::Log::warning("Spawner \"" + origin.game_object().name() +
                              "\" has no template at index " + std::to_string(index));
        return nullptr;
    }
    const runtime::Vector3 at = origin.transform().position() + runtime::Vector3(dx, 0.0f, dz);
    runtime::GameObject* spawned =
        origin.engine().instantiate(*templates[index], at, runtime::Quaternion::identity());
    if (spawned) spawned->set_tag(tag);
    return spawned;
}

void waveobject::onStart() {
    indexSpawn = RandomIndex(Objectman);
    timetemp = static_cast<float>(runtime::Time::time());
}

void waveobject::Spawn() {
    timetemp = static_cast<float>(runtime::Time::time());
    SpawnAround(*this, Objectman, indexSpawn, radius, Tag);
    indexSpawn = RandomIndex(Objectman);
}

void waveobject::onUpdate() {
    if (!Enabled) return;
    engine().find_all_with_tag(Tag, found_);
    const int alive = static_cast<int>(found_.size());
    if (alive == enemyCount) tester = 1;
    if (alive < enemyCount && runtime::Time::time() > timetemp + timeSpawn && tester == 0) {
        Spawn();
        testerr = 1;
        // Counted again: the enemy just spawned keeps the wave alive.
        engine().find_all_with_tag(Tag, found_);
    }
    // Only a complete wave can end: otherwise killing each enemy before the
    // next arrives would end the wave with most of it never spawned.
    if (found_.empty() && testerr == 1 && tester == 1 && wavemanagerscript)
        wavemanagerscript->waveended();
}

}  // namespace Stratoform
