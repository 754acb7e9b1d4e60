#include "scenery/SceneryTypes.h"

#include "runtime/Registry.h"
#include "scenery/TerrainDetail.h"
#include "scenery/TerrainNeighbors.h"

namespace MAINCONTROLLER {

void register_scenery_types() {
    auto& r = runtime::Registry::global();
    r.add<TerrainDetail>("MAINCONTROLLER::TerrainDetail");
    r.add<TerrainNeighbors>("MAINCONTROLLER::TerrainNeighbors");
}

}  // namespace MAINCONTROLLER
