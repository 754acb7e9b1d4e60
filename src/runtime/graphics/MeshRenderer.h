#pragma once

#include <memory>
#include <vector>

#include "runtime/graphics/Material.h"
#include "runtime/graphics/MeshData.h"
#include "runtime/graphics/MeshShape.h"
#include "runtime/graphics/Renderer.h"

namespace runtime {

// A procedural model: `mesh` and any further `parts`, drawn with `material`.
//   {"type": "Graphics::MeshRenderer", "fields": {
//      "mesh": {"shape": "jet", "jet": {...}}, "material": "res:Paint/Jet0Body"}}
// Models with the same description share one set of triangles.
class MeshRenderer : public Renderer {
  public:
    MeshShape mesh;
    std::vector<MeshShape> parts;
    Material material;

    static constexpr const char* type_name = "Graphics::MeshRenderer";
    static void describe(TypeBuilder<MeshRenderer>& t);

    Kind kind() const override { return Kind::Mesh; }
    Bounds bounds() const override;

    // The triangles of mesh and parts, built on first use.
    const std::shared_ptr<const MeshData>& mesh_data() const;
    // Builds again after `mesh` or `parts` were changed in code.
    void rebuild_mesh();
    void set_mesh(const MeshShape& shape);

    // The material shared with everything else that names it.
    Material& shared_material() { return material; }
    // This renderer's own copy, made the first time it is asked for, so a
    // change shows on this model alone.
    Material& instance_material();

  private:
    mutable std::shared_ptr<const MeshData> data_;
    bool own_material_ = false;
};

}  // namespace runtime
