/*
 * Gives a renderer its triangles on demand and its extent in the world. mesh_data() asks a
 * process-wide cache keyed by the written description, so renderers with equal shapes hold the
 * same immutable mesh. Code that edits `mesh` or `parts` directly must call rebuild_mesh() before
 * the change shows.
 */
#include "runtime/graphics/MeshRenderer.h"

#include <map>
#include <mutex>

#include "runtime/FieldTraits.h"
#include "runtime/Transform.h"

namespace runtime {

namespace {

// Triangles by description: fifty copies of one aircraft build it once.
std::shared_ptr<const MeshData> shared_mesh(const MeshShape& mesh,
                                            const std::vector<MeshShape>& parts) {
    static std::mutex mutex;
    // Weak pointers let a mesh die with its last renderer; the cache itself keeps none alive.
    static std::map<std::string, std::weak_ptr<const MeshData>> cache;
    json key = json::array({FieldTraits<MeshShape>::write(mesh)});
    for (const auto& p : parts) key.push_back(FieldTraits<MeshShape>::write(p));
    std::string text = key.dump();
    // Held through the build as well, so two threads asking for one description cannot both build
    // it.
    std::lock_guard lock(mutex);
    if (auto found = cache.find(text); found != cache.end()) {
        if (auto alive = found->second.lock()) return alive;
    }
    auto data = std::make_shared<MeshData>(mesh.build());
    for (const auto& p : parts) data->append(p.build(), Matrix4x4::identity());
    // Forget descriptions nobody draws any more.
    for (auto it = cache.begin(); it != cache.end();) {
        it = it->second.expired() ? cache.erase(it) : std::next(it);
    }
    cache[text] = data;
    return data;
}

}  // namespace

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.base<Renderer>();
    t.field("mesh", &MeshRenderer::mesh);
    t.field("parts", &MeshRenderer::parts);
    t.field("material", &MeshRenderer::material);
}

const std::shared_ptr<const MeshData>& MeshRenderer::mesh_data() const {
    if (!data_) data_ = shared_mesh(mesh, parts);
    return data_;
}

void MeshRenderer::rebuild_mesh() {
    // Lets go of this renderer's reference only; others sharing the mesh keep it, and the next
    // mesh_data() call fetches anew.
    data_.reset();
}

void MeshRenderer::set_mesh(const MeshShape& shape) {
    mesh = shape;
    rebuild_mesh();
}

Material& MeshRenderer::instance_material() {
    // The flag makes later calls return the same copy, so earlier changes are kept.
    if (!own_material_) {
        material = material.clone();
        own_material_ = true;
    }
    return material;
}

Bounds MeshRenderer::bounds() const {
    const MeshData& data = *mesh_data();
    if (data.empty()) return {transform().position(), Vector3::zero()};
    Bounds local = data.bounds();
    const Matrix4x4& m = transform().local_to_world_matrix();
    // Starts at the transformed centre, then grows over all eight corners, because rotation can
    // make any of them outermost. A cube of half size 1 turned 45 degrees about y reaches about
    // 1.41 in x and z.
    Bounds world{m.multiply_point3x4(local.center), Vector3::zero()};
    for (int i = 0; i < 8; ++i) {
        Vector3 corner = local.center + Vector3{(i & 1) ? local.extents.x : -local.extents.x,
                                                (i & 2) ? local.extents.y : -local.extents.y,
                                                (i & 4) ? local.extents.z : -local.extents.z};
        world.encapsulate(m.multiply_point3x4(corner));
    }
    return world;
}

}  // namespace runtime
