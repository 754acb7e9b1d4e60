#pragma once

#include "runtime/graphics/Renderer.h"
#include "runtime/math/Color.h"
#include "runtime/math/Vector2.h"

namespace runtime {

// The sea of naval maps: a level plane at its object's height, centred on
// its object, with rolling waves, the sky's reflection and the sun's glint.
class WaterPlane : public Renderer {
  public:
    Vector2 size{12000.0f, 12000.0f};
    Color deepColor{0.05f, 0.20f, 0.32f, 1.0f};
    Color shallowColor{0.12f, 0.42f, 0.50f, 1.0f};
    float waveHeight = 0.5f;
    float waveLength = 40.0f;
    float waveSpeed = 1.0f;
    float opacity = 0.9f;

    static constexpr const char* type_name = "Graphics::WaterPlane";
    static void describe(TypeBuilder<WaterPlane>& t);

    Kind kind() const override { return Kind::Water; }
    Bounds bounds() const override;
    float level() const;
};

}  // namespace runtime
