/*
 * Passes up to four bordering tiles to the TerrainRenderer on the same object at start, or logs an
 * error and links nothing when that renderer is absent.
 */
#include "scenery/TerrainNeighbors.h"

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/graphics/TerrainRenderer.h"

namespace MAINCONTROLLER {

void TerrainNeighbors::describe(runtime::TypeBuilder<TerrainNeighbors>& t) {
    t.field("left", &TerrainNeighbors::left);
    t.field("top", &TerrainNeighbors::top);
    t.field("right", &TerrainNeighbors::right);
    t.field("bottom", &TerrainNeighbors::bottom);
}

void TerrainNeighbors::onStart() {
    auto* terrain = get_component<runtime::TerrainRenderer>();
    if (!terrain) {
        runtime::Log::error("TerrainNeighbors on " + game_object().path() +
                            ": the object has no terrain tile to join to its neighbours");
        return;
    }
    // The order is left, top, right, bottom, and an empty reference is handed on as null for its
    // side.
    terrain->set_neighbors(left.get(), top.get(), right.get(), bottom.get());
}

}  // namespace MAINCONTROLLER
