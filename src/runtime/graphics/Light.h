#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"
#include "runtime/math/Color.h"

namespace runtime {

class GraphicsWorld;

// The sun: a directional light shining along its object's forward axis.
class Light : public Component {
  public:
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;

    ~Light() override;
    static constexpr const char* type_name = "Graphics::Light";
    static void describe(TypeBuilder<Light>& t);

    // World direction the light travels in (unit length).
    Vector3 direction() const;

    void onEnable() override;
    void onDisable() override;

  private:
    friend class GraphicsWorld;
    GraphicsWorld* world_ = nullptr;
};

}  // namespace runtime
