/*
 * Adds both radar-marker components to the global registry, each under the qualified name given as
 * its string.
 */
#include "flight/RadarTypes.h"

#include "flight/TargetRadar.h"
#include "flight/otherenemyradar.h"
#include "runtime/Registry.h"

namespace Stratoform {

void register_radar_types() {
    auto& r = runtime::Registry::global();
    r.add<TargetRadar>("Stratoform::TargetRadar");
    r.add<otherenemyradar>("Stratoform::otherenemyradar");
}

}  // namespace Stratoform
