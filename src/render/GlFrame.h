#pragma once

#include <epoxy/gl.h>

#include "runtime/math/Matrix4x4.h"
#include "runtime/math/Quaternion.h"
#include "runtime/math/Vector3.h"

namespace render {

using runtime::Matrix4x4;
using runtime::Quaternion;
using runtime::Vector3;

// Where the camera is and how it sees, in the runtime's world frame.
struct ViewCamera {
    Vector3 position;
    Quaternion rotation;
    float fov_y = 60.0f;  // degrees
    float near_plane = 0.3f;
    float far_plane = 20000.0f;
};

// Everything a draw needs to know about the view this frame.
struct GlView {
    Matrix4x4 view;
    Matrix4x4 projection;
    Matrix4x4 view_projection;
    Matrix4x4 inverse_view_projection;
    Vector3 position, forward, right, up;
    float fov_y = 60.0f;
    float near_plane = 0.3f, far_plane = 20000.0f;
    float pixels_per_radian = 1.0f;  // screen height over the vertical field of view
    int width = 1, height = 1;
};

// THE ONE PLACE WHERE THE RUNTIME'S FRAME MEETS OPENGL'S.
//
// The runtime's world is left-handed: x right, y up, z forward. The view
// matrix is the camera's world-to-local transform, so view space is the same
// left-handed frame with the camera looking down +z. The runtime's
// perspective() takes that view space straight to OpenGL's clip space (near
// plane at -1, far at +1), so no axis is flipped anywhere else: every model,
// normal and light direction stays in runtime coordinates all the way into
// the shaders.
//
// Seen through that mapping, a triangle whose raw cross(b - a, c - a) points
// at the viewer appears clockwise on screen, so front faces are clockwise.
// A model drawn with a mirroring transform turns clockwise into
// counter-clockwise; front_face_for() gives the winding to set for it.
GlView make_gl_view(const ViewCamera& camera, int width, int height);
constexpr GLenum kFrontFace = GL_CW;
GLenum front_face_for(const Matrix4x4& model);

// Column-major floats for glUniformMatrix4fv (the runtime stores matrices
// column-major already).
inline const float* gl_matrix(const Matrix4x4& m) {
    return m.m;
}

}  // namespace render
