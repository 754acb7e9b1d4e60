#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"
#include "runtime/math/Color.h"

namespace runtime {

class GraphicsWorld;

// The sky, the ambient light and the fog of a scene. The sky is a gradient
// from the horizon to the zenith with the sun's disc and a layer of clouds;
// the ground colour shows below the horizon. Ambient light comes from the
// sky above and the ground below. Fog thickens with distance squared
// (density per metre) towards the fog colour.
class Environment : public Component {
  public:
    Color skyTopColor{0.24f, 0.45f, 0.78f, 1.0f};
    Color skyHorizonColor{0.70f, 0.80f, 0.90f, 1.0f};
    Color groundColor{0.42f, 0.47f, 0.45f, 1.0f};
    float sunSize = 2.0f;      // degrees across the disc
    float cloudCover = 0.35f;  // 0 clear .. 1 overcast
    Color cloudColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color ambientSkyColor{0.50f, 0.58f, 0.70f, 1.0f};
    Color ambientGroundColor{0.30f, 0.28f, 0.24f, 1.0f};
    float ambientIntensity = 1.0f;
    Color fogColor{0.72f, 0.80f, 0.88f, 1.0f};
    float fogDensity = 0.00025f;

    ~Environment() override;
    static constexpr const char* type_name = "Graphics::Environment";
    static void describe(TypeBuilder<Environment>& t);

    // Fraction of a surface's own colour left at `distance` metres (1 near).
    float fog_visibility(float distance) const;

    void onEnable() override;
    void onDisable() override;

  private:
    friend class GraphicsWorld;
    GraphicsWorld* world_ = nullptr;
};

}  // namespace runtime
