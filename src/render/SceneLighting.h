#pragma once

#include "render/ShaderProgram.h"
#include "runtime/math/Color.h"
#include "runtime/math/Vector3.h"

namespace runtime {
class GraphicsWorld;
}

namespace render {

// The sun, sky, ambient and fog of this frame, taken from the scene's light
// and environment (a clear midday sky when the scene has none).
struct SceneLighting {
    runtime::Vector3 sun_direction{0.35f, -0.7f, 0.6f};  // the way the light travels
    runtime::Color sun_color{1.0f, 0.96f, 0.88f, 1.0f};
    runtime::Color ambient_sky{0.50f, 0.58f, 0.70f, 1.0f};
    runtime::Color ambient_ground{0.30f, 0.28f, 0.24f, 1.0f};
    runtime::Color fog_color{0.72f, 0.80f, 0.88f, 1.0f};
    float fog_density = 0.00025f;
    runtime::Color sky_top{0.24f, 0.45f, 0.78f, 1.0f};
    runtime::Color sky_horizon{0.70f, 0.80f, 0.90f, 1.0f};
    runtime::Color ground{0.42f, 0.47f, 0.45f, 1.0f};
    runtime::Color cloud_color{1.0f, 1.0f, 1.0f, 1.0f};
    float cloud_cover = 0.35f;
    float sun_size = 2.0f;  // degrees

    static SceneLighting from(const runtime::GraphicsWorld& world);
    // Sets the shared lighting, fog and sky uniforms of a program.
    void apply(ShaderProgram& program, const runtime::Vector3& camera) const;
};

}  // namespace render
