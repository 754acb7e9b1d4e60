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

void register_graphics_types() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    auto& r = Registry::global();
    r.add_value<JetShape>("Graphics::JetShape");
    r.add_value<MeshShape>("Graphics::MeshShape");
    r.add_value<ParticleSettings>("Graphics::ParticleSettings");
    r.add<Renderer>("Graphics::Renderer");
    r.add<MeshRenderer>("Graphics::MeshRenderer");
    r.add<TerrainRenderer>("Graphics::TerrainRenderer");
    r.add<WaterPlane>("Graphics::WaterPlane");
    r.add<ParticleSystem>("Graphics::ParticleSystem");
    r.add<TrailRenderer>("Graphics::TrailRenderer");
    r.add<LineRenderer>("Graphics::LineRenderer");
    r.add<Light>("Graphics::Light");
    r.add<Environment>("Graphics::Environment");
    r.add<MarkerTag>("Graphics::MarkerTag");
}

}  // namespace runtime
