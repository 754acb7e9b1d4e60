#if SKYDUEL_HAS_WINDOW
#include <gtest/gtest.h>

#include "render/GlFrame.h"

namespace render_test {
namespace {

using runtime::Vector3;

Vector3 to_ndc(const render::GlView& v, const Vector3& world) {
    return v.view_projection.multiply_point(world);
}

TEST(GlFrame, TheRuntimesAxesLandWhereTheScreenShowsThem) {
    render::ViewCamera camera;
    camera.position = {0, 0, -10};
    render::GlView v = render::make_gl_view(camera, 1280, 720);
    // Ahead is inside the view, right is right, up is up.
    EXPECT_NEAR(to_ndc(v, {0, 0, 0}).x, 0.0f, 1e-5f);
    EXPECT_GT(to_ndc(v, {1, 0, 0}).x, 0.0f);
    EXPECT_GT(to_ndc(v, {0, 1, 0}).y, 0.0f);
    // Depth grows with distance, from the near plane (-1) to the far (+1).
    EXPECT_NEAR(to_ndc(v, {0, 0, -10 + camera.near_plane}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(to_ndc(v, {0, 0, -10 + camera.far_plane}).z, 1.0f, 1e-3f);
    EXPECT_LT(to_ndc(v, {0, 0, 0}).z, to_ndc(v, {0, 0, 100}).z);
    EXPECT_NEAR(v.pixels_per_radian, 720.0f / (2.0f * std::tan(30.0f * runtime::mathf::DEG2RAD)),
                0.01f);

    // A turned camera looks where its forward axis points.
    camera.rotation = runtime::Quaternion::euler(0, 90, 0);
    v = render::make_gl_view(camera, 1280, 720);
    EXPECT_NEAR(to_ndc(v, {100, 0, -10}).x, 0.0f, 1e-4f);
    EXPECT_LT(to_ndc(v, {100, 0, -10}).z, 1.0f);
}

TEST(GlFrame, FacesTurnedToTheViewerAreClockwiseOnScreen) {
    render::ViewCamera camera;
    render::GlView v = render::make_gl_view(camera, 800, 800);
    // Raw cross(b - a, c - a) points back at the camera: the front face.
    Vector3 a{0, 0, 5}, b{0, 1, 5}, c{1, 0, 5};
    ASSERT_LT(Vector3::cross(b - a, c - a).z, 0.0f);
    Vector3 pa = to_ndc(v, a), pb = to_ndc(v, b), pc = to_ndc(v, c);
    float signed_area = (pb.x - pa.x) * (pc.y - pa.y) - (pc.x - pa.x) * (pb.y - pa.y);
    EXPECT_LT(signed_area, 0.0f);  // clockwise
    EXPECT_EQ(render::kFrontFace, static_cast<GLenum>(GL_CW));
    EXPECT_EQ(render::front_face_for(runtime::Matrix4x4::scale({-1, 1, 1})),
              static_cast<GLenum>(GL_CCW));
    EXPECT_EQ(render::front_face_for(runtime::Matrix4x4::identity()), static_cast<GLenum>(GL_CW));
}

}  // namespace
}  // namespace render_test
#endif
