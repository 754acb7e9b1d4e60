/*
 * Copies a set of terrain quality settings onto the TerrainRenderer of the same object when the
 * component starts. describe lists the fields for the registry, and onStart uses whatever values
 * they hold by then. An object without a renderer gets an error in the log and no other change.
 */
#include "scenery/TerrainDetail.h"

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/graphics/TerrainRenderer.h"

namespace MAINCONTROLLER {

void TerrainDetail::describe(runtime::TypeBuilder<TerrainDetail>& t) {
    t.field("heightmapMaximumLOD", &TerrainDetail::heightmapMaximumLOD);
    t.field("heightmapPixelError", &TerrainDetail::heightmapPixelError);
    t.field("basemapDistance", &TerrainDetail::basemapDistance);
    t.field("castShadows", &TerrainDetail::castShadows);
    t.field("draw", &TerrainDetail::draw);
    t.field("treeDistance", &TerrainDetail::treeDistance);
    t.field("detailObjectDistance", &TerrainDetail::detailObjectDistance);
    t.field("detailObjectDensity", &TerrainDetail::detailObjectDensity);
    t.field("treeBillboardDistance", &TerrainDetail::treeBillboardDistance);
    t.field("treeCrossFadeLength", &TerrainDetail::treeCrossFadeLength);
    t.field("treeMaximumFullLODCount", &TerrainDetail::treeMaximumFullLODCount);
}

void TerrainDetail::onStart() {
    auto* terrain = get_component<runtime::TerrainRenderer>();
    // The renderer is looked up only here, so it must already be on the object at this point; one
    // added later is not tuned.
    if (!terrain) {
        runtime::Log::error("TerrainDetail on " + game_object().path() +
                            ": the object has no terrain tile to tune");
        return;
    }
    terrain->heightmapPixelError = heightmapPixelError;
    terrain->heightmapMaximumLOD = heightmapMaximumLOD;
    terrain->basemapDistance = basemapDistance;
    terrain->castShadows = castShadows;
    // Without drawing, both distances close so nothing of either kind shows.
    terrain->treeDistance = draw ? treeDistance : 0.0f;
    terrain->detailObjectDistance = draw ? detailObjectDistance : 0.0f;
    // Density is passed on even with draw false. The zero distance is what hides the details: 250
    // becomes 0 while the density stays 1.
    terrain->detailObjectDensity = detailObjectDensity;
    terrain->treeMaximumFullLODCount = treeMaximumFullLODCount;
    terrain->treeBillboardDistance = treeBillboardDistance;
    terrain->treeCrossFadeLength = treeCrossFadeLength;
    terrain->treeMaximumFullLODCount = treeMaximumFullLODCount;
}

}  // namespace MAINCONTROLLER
