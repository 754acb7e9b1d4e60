/*
 * Adds the spawners and the components grouped with them to the global registry; the string for
 * Spawner equals the type_name in its header, so the two should change together.
 */
#include "flight/SpawnerTypes.h"

#include "flight/AddForce.h"
#include "flight/BasicController.h"
#include "flight/EnemySpawner.h"
#include "flight/Spawner.h"
#include "flight/waveobject.h"
#include "runtime/Registry.h"

namespace Stratoform {

void register_spawner_types() {
    auto& r = runtime::Registry::global();
    r.add<waveobject>("Stratoform::waveobject");
    r.add<EnemySpawner>("Stratoform::EnemySpawner");
    r.add<Spawner>("Stratoform::Spawner");
    r.add<AddForce>("Stratoform::AddForce");
    r.add<BasicController>("Stratoform::BasicController");
}

}  // namespace Stratoform
