#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"
#include "runtime/math/Bounds.h"

namespace runtime {

class GraphicsWorld;

// Anything drawn in the 3D view: meshes, terrain, water, particles, trails,
// lines. A renderer is shown exactly while it is enabled and its object is
// active in the hierarchy; hiding an object hides its renderers.
class Renderer : public Component {
  public:
    enum class Kind { Mesh, Terrain, Water, Particles, Trail, Line };

    ~Renderer() override;

    virtual Kind kind() const = 0;
    // In world space; empty (zero extents at the object) when unknown.
    virtual Bounds bounds() const = 0;
    bool is_visible() const { return is_active_and_enabled(); }

    static constexpr const char* type_name = "Graphics::Renderer";
    static void describe(TypeBuilder<Renderer>&) {}

    void onEnable() override;
    void onDisable() override;

  private:
    friend class GraphicsWorld;
    GraphicsWorld* world_ = nullptr;
    std::size_t slot_ = 0;
};

}  // namespace runtime
