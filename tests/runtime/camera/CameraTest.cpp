/*
 * Checks the cameras' conversions between world, viewport and screen, the choice of the main
 * camera, a rig that follows a target, and the quality levels. The conversion tests go out and
 * back through each space and compare the result with the projection matrix, so two matching
 * mistakes would not cancel out. The other tests change a setting or call a step by hand and read
 * the outcome at once, without running frames.
 */
#include <cmath>
#include <nlohmann/json.hpp>

#include "runtime/camera/Camera.h"
#include "runtime/camera/FollowCamera.h"
#include "runtime/camera/QualitySettings.h"
#include "runtime/input/Screen.h"
#include "runtime/ui/UiTestSupport.h"

namespace rt_test {
namespace {

class CameraTest : public UiTest {
  protected:
    // Places and tags a new object before adding its camera. The camera belongs to that object, so
    // the reference is good only as long as the object lives.
    Camera& make_camera(const std::string& name, const Vector3& position, const Vector3& euler,
                        const std::string& tag = "Untagged") {
        GameObject& o = engine->create_object(name);
        o.set_tag(tag);
        o.transform().set_position(position);
        o.transform().set_euler_angles(euler);
        return *o.add_component<Camera>();
    }
};

struct Pose {
    Vector3 position;
    Vector3 euler;
    float fov;
    int width, height;
    // The part of the screen the camera draws to, in fractions of its width and height.
    Rect rect;
};

TEST_F(CameraTest, WorldScreenAndViewportRoundTripAtSeveralPoses) {
    start();
    const std::vector<Pose> poses = {
        {{0, 0, 0}, {0, 0, 0}, 60, 1280, 720, {0, 0, 1, 1}},
        {{100, 50, -30}, {20, 135, 0}, 45, 1000, 2000, {0, 0, 1, 1}},
        {{-5, 900, 12}, {80, 10, 30}, 90, 800, 600, {0.5f, 0, 0.5f, 1}},
        {{3, -2, 1}, {350, 270, 180}, 30, 1280, 720, {0.1f, 0.2f, 0.6f, 0.5f}},
    };
    // Offsets in the camera's frame. They have positive z, so the points lie in front of it.
    const std::vector<Vector3> offsets = {
        {0, 0, 10}, {3, -2, 25}, {-40, 30, 200}, {0.5f, 0.5f, 0.4f}};
    for (std::size_t i = 0; i < poses.size(); ++i) {
        const Pose& p = poses[i];
        SCOPED_TRACE(i);
        // Pixel positions and the aspect ratio depend on the screen, so the size is set before any
        // conversion.
        Screen::set_size(p.width, p.height);
        Camera& cam = make_camera("Cam" + std::to_string(i), p.position, p.euler);
        cam.fieldOfView = p.fov;
        cam.rect = p.rect;
        // Applied from right to left: world to camera first, then the projection.
        const Matrix4x4 view_projection = cam.projection_matrix() * cam.world_to_camera_matrix();
        for (const Vector3& offset : offsets) {
            // A point in front of the camera, given in the camera's own frame.
            const Vector3 world = p.position + cam.transform().rotation() * offset;
            const Vector3 v = cam.world_to_viewport_point(world);
            // A viewport point's z is its depth along the view direction in world units. The
            // tolerance grows with the depth.
            EXPECT_NEAR(v.z, offset.z, 1e-3f * offset.z);
            EXPECT_TRUE(
                approximately(cam.viewport_to_world_point(v), world, 1e-3f * offset.magnitude()));
            const Vector3 s = cam.world_to_screen_point(world);
            EXPECT_TRUE(
                approximately(cam.screen_to_world_point(s), world, 1e-3f * offset.magnitude()));
            EXPECT_TRUE(approximately(cam.screen_to_viewport_point(s), v, 1e-4f));
            // The same as the projection matrix says.
            const Vector3 ndc = view_projection.multiply_point(world);
            // The matrix gives -1 to 1 across the view while viewport points run from 0 to 1.
            EXPECT_NEAR(v.x, (ndc.x + 1) / 2, 1e-4f);
            EXPECT_NEAR(v.y, (ndc.y + 1) / 2, 1e-4f);
            // The ray through the screen point passes through the world point.
            const Ray ray = cam.screen_point_to_ray({s.x, s.y});
            const Vector3 along = world - ray.origin;
            // Taking away the part of the vector that lies along the ray leaves the distance from
            // the point to the ray. This needs a direction of unit length.
            EXPECT_LT((along - ray.direction * Vector3::dot(along, ray.direction)).magnitude(),
                      1e-3f * offset.magnitude());
            // Rays begin on the near plane, not at the camera's position.
            EXPECT_NEAR(cam.world_to_viewport_point(ray.origin).z, cam.nearClipPlane, 1e-4f);
        }
    }
}

TEST_F(CameraTest, KnownPointsLandWhereExpected) {
    start();
    Camera& cam = make_camera("Cam", {0, 0, 0}, {0, 0, 0});
    // At 90 degrees the view reaches as far up as it is deep: at depth 10 the top edge is at y =
    // 10 and the right edge at x = 10 * aspect.
    cam.fieldOfView = 90;
    const float aspect = 1280.0f / 720.0f;
    EXPECT_TRUE(approximately(cam.world_to_viewport_point({0, 0, 10}), {0.5f, 0.5f, 10}));
    EXPECT_TRUE(approximately(cam.world_to_viewport_point({10 * aspect, 10, 10}), {1, 1, 10}));
    EXPECT_TRUE(
        approximately(cam.world_to_screen_point({-10 * aspect, -10, 10}), {0, 0, 10}, 1e-2f));
    EXPECT_LT(cam.world_to_viewport_point({0, 0, -5}).z, 0.0f);  // behind
    const Ray centre = cam.viewport_point_to_ray({0.5f, 0.5f});
    EXPECT_TRUE(approximately(centre.direction, Vector3::forward()));
    EXPECT_TRUE(approximately(centre.origin, {0, 0, cam.nearClipPlane}));
    cam.rect = {0.5f, 0.0f, 0.5f, 1.0f};
    EXPECT_EQ(cam.pixel_rect(), Rect(640, 0, 640, 720));
    // The right half starts at pixel 640 and is 640 wide, so its middle is at 640 + 320 = 960.
    EXPECT_TRUE(approximately(cam.world_to_screen_point({0, 0, 10}), {960, 360, 10}, 1e-2f));
}

TEST_F(CameraTest, TheMainCameraIsTheTaggedOneElseTheFirstEnabled) {
    start();
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = make_camera("First", {}, {});
    Camera& tagged = make_camera("Overview", {}, {}, "MainCamera");
    make_camera("Third", {}, {});
    // The tag wins over the order of creation.
    EXPECT_EQ(Camera::main(), &tagged);
    tagged.set_enabled(false);
    EXPECT_EQ(Camera::main(), &first);
    // A camera on an inactive object is passed over just like a disabled one.
    first.game_object().set_active(false);
    EXPECT_EQ(Camera::main()->game_object().name(), "Third");
    tagged.set_enabled(true);
    EXPECT_EQ(Camera::main(), &tagged);
    // The tagged camera and the third one; the first is still inactive.
    EXPECT_EQ(Camera::all_cameras().size(), 2u);
}

TEST_F(CameraTest, FollowCameraClosesOnItsTargetAtItsMoveSpeed) {
    start();
    GameObject& player = engine->create_object("Jet");
    player.set_tag("Player");
    player.transform().set_position({0, 0, 100});
    player.transform().set_euler_angles({0, 90, 0});
    GameObject& rig = engine->create_object("JetCameraRig");
    auto* follow = rig.add_component<FollowCamera>();
    // Leaves the movement to the calls below, so each step is exactly 0.1 s.
    follow->updateType = FollowCamera::UpdateType::ManualUpdate;
    follow->followTilt = false;
    follow->follow(0.1f);  // takes the player by itself
    ASSERT_TRUE(follow->target);
    // One step covers 30 of the 100 units to the target, a share of 0.1 s times a speed of 3.
    EXPECT_TRUE(approximately(rig.transform().position(), {0, 0, 30}));
    follow->moveSpeed = 8;
    follow->follow(0.1f);
    // The share is now 0.1 * 8 = 0.8 of what remains: 30 + 0.8 * 70 = 86.
    EXPECT_TRUE(approximately(rig.transform().position(), {0, 0, 86}));
    for (int i = 0; i < 200; ++i) follow->follow(0.1f);
    // After many steps the rig faces as the target does; a yaw of 90 degrees turns forward to the
    // right.
    EXPECT_TRUE(approximately(rig.transform().forward(), Vector3::right(), 1e-3f));
    // Level when told not to tilt with the target.
    player.transform().set_euler_angles({30, 90, 40});
    for (int i = 0; i < 200; ++i) follow->follow(0.1f);
    EXPECT_TRUE(approximately(rig.transform().up(), Vector3::up(), 1e-3f));
}

TEST_F(CameraTest, QualityLevelsAreSetWithinTheListAndRecorded) {
    start();
    // Recording is switched on before the first change so that both changes are kept.
    engine->events().set_recording(true);
    auto& quality = engine->service<QualitySettings>();
    std::vector<std::pair<int, bool>> heard;
    quality.add_listener([&](int level, bool expensive) { heard.emplace_back(level, expensive); });
    quality.set_level(3, false);
    EXPECT_EQ(QualitySettings::current().level(), 3);
    EXPECT_EQ(quality.level_name(), "High");
    LogCapture log;
    quality.set_level(42, true);
    // A level past the end of the list is held to the last one, 5, with a message in the log.
    EXPECT_EQ(quality.level(), 5);
    EXPECT_TRUE(log.contains("there is no level 42"));
    // Listeners are told the level that was set, 5, not the 42 that was asked for.
    EXPECT_EQ(heard, (std::vector<std::pair<int, bool>>{{3, false}, {5, true}}));
    auto events = engine->events().recorded_of_type("quality");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["level"], 3);
    EXPECT_EQ(events[0]["expensive"], false);
}

}  // namespace
}  // namespace rt_test
