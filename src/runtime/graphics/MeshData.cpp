/*
 * Grows and checks triangle lists held as parallel arrays, where entry i of positions, normals,
 * uvs and colors describes one vertex and indices refer to it. Triangles and quads go through
 * add_triangle, while append merges whole meshes, so every path must extend all four arrays
 * equally and offset new indices by the old vertex count.
 */
#include "runtime/graphics/MeshData.h"

namespace runtime {

void MeshData::add_triangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector2& ua,
                            const Vector2& ub, const Vector2& uc, const Color& color) {
    Vector3 n = Vector3::cross(b - a, c - a).normalized();
    // Degenerate slivers (a zero-length edge) would only waste fill.
    if (n == Vector3::zero()) return;
    // Taken before the insertions: with six vertices present, the new triangle is 6, 7, 8.
    auto base = static_cast<std::uint32_t>(positions.size());
    positions.insert(positions.end(), {a, b, c});
    normals.insert(normals.end(), {n, n, n});
    uvs.insert(uvs.end(), {ua, ub, uc});
    colors.insert(colors.end(), {color, color, color});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void MeshData::add_quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                        const Vector2& ua, const Vector2& ub, const Vector2& uc, const Vector2& ud,
                        const Color& color) {
    add_triangle(a, b, c, ua, ub, uc, color);
    add_triangle(a, c, d, ua, uc, ud, color);
}

void MeshData::append(const MeshData& other, const Matrix4x4& transform) {
    auto base = static_cast<std::uint32_t>(positions.size());
    // Normals transform by the inverse transpose so non-uniform scales keep
    // them perpendicular to their faces.
    Matrix4x4 normal_matrix = transform.inverse().transpose();
    for (std::size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(transform.multiply_point3x4(other.positions[i]));
        // The inverse transpose can change a normal's length, so it is made unit length again.
        normals.push_back(normal_matrix.multiply_vector(other.normals[i]).normalized());
    }
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    colors.insert(colors.end(), other.colors.begin(), other.colors.end());
    for (std::uint32_t i : other.indices) indices.push_back(base + i);
    // A mirroring transform turns every face inside out; wind them back.
    if (transform.determinant() < 0.0f) {
        // Only the indices just added are touched; earlier triangles already have the right
        // winding.
        for (std::size_t i = indices.size() - other.indices.size(); i + 2 < indices.size(); i += 3)
            std::swap(indices[i + 1], indices[i + 2]);
    }
}

Bounds MeshData::bounds() const {
    if (positions.empty()) return {};
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    Vector3 lo = positions.front(), hi = positions.front();
    for (const Vector3& p : positions) {
        lo = Vector3::min(lo, p);
        hi = Vector3::max(hi, p);
    }
    return Bounds::from_min_max(lo, hi);
}

bool MeshData::valid() const {
    const std::size_t n = positions.size();
    if (normals.size() != n || uvs.size() != n || colors.size() != n) return false;
    // A partial triangle at the end counts as invalid; an empty mesh passes.
    if (indices.size() % 3 != 0) return false;
    for (std::uint32_t i : indices) {
        if (i >= n) return false;
    }
    return true;
}

}  // namespace runtime
