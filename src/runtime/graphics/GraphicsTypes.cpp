/*
 * Makes the drawing types known to the Registry passed in, in a single call. Three parameter
 * records go in first through add_value. The other types follow through add, with Renderer ahead
 * of LineRenderer, whose describe names it as its base.
 */
#include "runtime/graphics/GraphicsTypes.h"

#include "runtime/Registry.h"
#include "runtime/graphics/Environment.h"
#include "runtime/graphics/JetShape.h"
#include "runtime/graphics/Light.h"
#include "runtime/graphics/LineRenderer.h"
#include "runtime/graphics/MarkerTag.h"
#include "runtime/graphics/MeshRenderer.h"
#include "runtime/graphics/MeshShape.h"
#include "runtime/graphics/ParticleSettings.h"
#include "runtime/graphics/ParticleSystem.h"
#include "runtime/graphics/TerrainRenderer.h"
#include "runtime/graphics/TrailRenderer.h"
#include "runtime/graphics/WaterPlane.h"

namespace runtime {

void register_graphics_types(Registry& r) {
    r.add_value<JetShape>();
    r.add_value<MeshShape>();
    r.add_value<ParticleSettings>();
    r.add<Renderer>();
    r.add<MeshRenderer>();
    r.add<TerrainRenderer>();
    r.add<WaterPlane>();
    r.add<ParticleSystem>();
    r.add<TrailRenderer>();
    r.add<LineRenderer>();
    r.add<Light>();
    r.add<Environment>();
    r.add<MarkerTag>();
}

}  // namespace runtime
