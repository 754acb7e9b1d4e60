/*
 * Registers the floor flag; the component runs no logic itself.
 */
#include "flight/BattleCenter.h"

namespace Stratoform {

void BattleCenter::describe(runtime::TypeBuilder<BattleCenter>& t) {
    t.field("FixedFloor", &BattleCenter::FixedFloor);
}

}  // namespace Stratoform
