/*
 * Derives a frame's matrices, axes and screen scale from the camera, and picks the winding for
 * mirrored models.
 */
#include "render/GlFrame.h"

#include <algorithm>
#include <cmath>

#include "runtime/math/Mathf.h"

namespace render {

GlView make_gl_view(const ViewCamera& camera, int width, int height) {
    GlView v;
    // These limits keep the aspect ratio and projection finite: no zero height, a positive near
    // plane and a far plane beyond it.
    v.width = std::max(width, 1);
    v.height = std::max(height, 1);
    v.fov_y = std::clamp(camera.fov_y, 1.0f, 179.0f);
    v.near_plane = std::max(camera.near_plane, 0.01f);
    v.far_plane = std::max(camera.far_plane, v.near_plane + 1.0f);
    v.position = camera.position;
    v.forward = camera.rotation * Vector3::forward();
    v.right = camera.rotation * Vector3::right();
    v.up = camera.rotation * Vector3::up();
    v.view = Matrix4x4::trs(camera.position, camera.rotation, Vector3::one()).inverse();
    float aspect = static_cast<float>(v.width) / static_cast<float>(v.height);
    v.projection = Matrix4x4::perspective(v.fov_y, aspect, v.near_plane, v.far_plane);
    v.view_projection = v.projection * v.view;
    v.inverse_view_projection = v.view_projection.inverse();
    // A height of 1080 at 90 degrees gives 1080 / (2 * tan 45°) = 540.
    v.pixels_per_radian =
        static_cast<float>(v.height) / (2.0f * std::tan(0.5f * v.fov_y * runtime::mathf::DEG2RAD));
    return v;
}

// A negative determinant means an odd number of mirrored axes, which reverses the winding; two
// mirrored axes cancel out.
GLenum front_face_for(const Matrix4x4& model) {
    return model.determinant() < 0.0f ? GL_CCW : kFrontFace;
}

}  // namespace render
