/*
 * Keeps one mesh in GPU buffers and draws it singly or many times in one call. The constructor
 * interleaves the mesh arrays and records the layout in a vertex array, which both draw methods
 * bind. The instance buffer is made only when draw_instances first has something to draw, and it
 * is refilled at each such call.
 */
#include "render/GpuMesh.h"

#include <cstddef>

namespace render {

namespace {
struct Vertex {
    float px, py, pz, nx, ny, nz, u, v, r, g, b, a;
};
}  // namespace

GpuMesh::GpuMesh(const runtime::MeshData& data) {
    // vertex_count() sets the length, so normals, uvs and colors need an entry for each position.
    std::vector<Vertex> vertices(data.vertex_count());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const auto& p = data.positions[i];
        const auto& n = data.normals[i];
        const auto& t = data.uvs[i];
        const auto& c = data.colors[i];
        vertices[i] = {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y, c.r, c.g, c.b, c.a};
    }
    index_count_ = static_cast<GLsizei>(data.indices.size());
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &ebo_);
    // The vertex array remembers the element buffer bound while it is active, so draw() has no
    // need to bind it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, px)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, nx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    // Unbound so that later buffer calls elsewhere cannot alter this mesh's layout.
    glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ebo_);
    if (instance_vbo_) glDeleteBuffers(1, &instance_vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::draw() const {
    if (index_count_ == 0) return;
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, index_count_, GL_UNSIGNED_INT, nullptr);
}

void GpuMesh::draw_instances(const std::vector<MeshInstance>& instances) {
    if (index_count_ == 0 || instances.empty()) return;
    glBindVertexArray(vao_);
    // Locations 4 to 6 each take four floats of a MeshInstance, at byte offsets 0, 16 and 32, so
    // its first twelve floats must keep that order. Divisor 1 moves them on once per instance
    // instead of once per vertex.
    if (!instance_vbo_) {
        glGenBuffers(1, &instance_vbo_);
        glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
        const GLsizei stride = sizeof(MeshInstance);
        for (GLuint i = 0; i < 3; ++i) {
            glEnableVertexAttribArray(4 + i);
            glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(i * 4 * sizeof(float)));
            glVertexAttribDivisor(4 + i, 1);
        }
    }
    // Bound again on every call, since the vertex array does not store the GL_ARRAY_BUFFER binding
    // that the uploads below write to.
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    const auto bytes = static_cast<GLsizeiptr>(instances.size() * sizeof(MeshInstance));
    // The buffer grows to the exact count and never shrinks: after 10 instances, 6 overwrite its
    // start, while 12 allocate anew.
    if (instances.size() > instance_capacity_) {
        glBufferData(GL_ARRAY_BUFFER, bytes, instances.data(), GL_STREAM_DRAW);
        instance_capacity_ = instances.size();
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
    }
    glDrawElementsInstanced(GL_TRIANGLES, index_count_, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(instances.size()));
}

}  // namespace render
