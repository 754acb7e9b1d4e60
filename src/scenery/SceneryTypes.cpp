/*
 * Adds the two terrain components to the caller's registry, which takes their names and fields
 * from the types themselves.
 */
#include "scenery/SceneryTypes.h"

#include "runtime/Registry.h"
#include "scenery/TerrainDetail.h"
#include "scenery/TerrainNeighbors.h"

namespace MAINCONTROLLER {

void register_scenery_types(runtime::Registry& r) {
    r.add<TerrainDetail>();
    r.add<TerrainNeighbors>();
}

}  // namespace MAINCONTROLLER
