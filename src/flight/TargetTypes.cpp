/*
 * Adds the target components and those that go with them to the global registry. Each type is
 * paired with a string name; the one for OtherEnemyManager equals its type_name, so a rename has
 * to touch both.
 */
#include "flight/TargetTypes.h"

#include "flight/AAJitterDirection.h"
#include "flight/Agm_Detector.h"
#include "flight/OtherEnemyManager.h"
#include "flight/battleship_controller.h"
#include "flight/enemydetector.h"
#include "flight/followplayertarget.h"
#include "runtime/Registry.h"

namespace Stratoform {

void register_target_types() {
    auto& r = runtime::Registry::global();
    r.add<OtherEnemyManager>("Stratoform::OtherEnemyManager");
    r.add<battleship_controller>("Stratoform::battleship_controller");
    r.add<AAJitterDirection>("Stratoform::AAJitterDirection");
    r.add<followplayertarget>("Stratoform::followplayertarget");
    r.add<enemydetector>("Stratoform::enemydetector");
    r.add<Agm_Detector>("Stratoform::Agm_Detector");
}

}  // namespace Stratoform
