#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "runtime/graphics/MeshData.h"

namespace render {

// Per-instance values of an instanced draw (trees, rocks): where, how big,
// how faded and how tinted each copy is. Matches the mesh program's inputs.
struct MeshInstance {
    float x, y, z, yaw;  // yaw in radians
    float sx, sy, sz, fade;
    float r, g, b, a;
};

// A MeshData on the GPU: one interleaved vertex buffer, one index buffer and
// an optional stream of instances.
class GpuMesh {
  public:
    explicit GpuMesh(const runtime::MeshData& data);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void draw() const;
    // Draws `instances` copies at once.
    void draw_instances(const std::vector<MeshInstance>& instances);
    GLsizei index_count() const { return index_count_; }

  private:
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0, instance_vbo_ = 0;
    GLsizei index_count_ = 0;
    std::size_t instance_capacity_ = 0;
};

}  // namespace render
