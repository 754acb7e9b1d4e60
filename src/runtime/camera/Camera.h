#pragma once

#include <vector>

#include "runtime/Component.h"
#include "runtime/Registry.h"
#include "runtime/math/Color.h"
#include "runtime/math/Matrix4x4.h"
#include "runtime/math/Ray.h"
#include "runtime/math/Rect.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"

namespace runtime {

// A perspective camera at its object's pose, looking along the object's
// forward axis. It draws into `rect`, a part of the screen given in
// fractions (0..1 from the bottom-left).
//
// Points: a viewport point is (x, y) in 0..1 across the camera's rect and z
// the distance in front of the camera along its forward axis (negative
// behind it, where x and y come out mirrored); a screen point is the same
// with x and y in pixels from the screen's bottom-left corner.
class Camera : public Component {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
    // Cameras with a higher depth draw later (over the others).
    float depth = 0.0f;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};

    static constexpr const char* type_name = "Camera::Camera";
    static void describe(TypeBuilder<Camera>& t);

    // The enabled camera whose object is tagged "MainCamera"; else the
    // enabled camera that was enabled first; null when there is none.
    static Camera* main();
    // Enabled cameras, by depth then in the order they were enabled.
    static std::vector<Camera*> all_cameras();

    Rect pixel_rect() const;
    float pixel_width() const { return pixel_rect().width; }
    float pixel_height() const { return pixel_rect().height; }
    float aspect() const;

    Matrix4x4 projection_matrix() const;
    Matrix4x4 world_to_camera_matrix() const;
    Matrix4x4 camera_to_world_matrix() const;

    Vector3 world_to_viewport_point(const Vector3& world) const;
    Vector3 world_to_screen_point(const Vector3& world) const;
    Vector3 viewport_to_world_point(const Vector3& viewport) const;
    Vector3 screen_to_world_point(const Vector3& screen) const;
    Vector3 screen_to_viewport_point(const Vector3& screen) const;
    Vector3 viewport_to_screen_point(const Vector3& viewport) const;
    // From the near plane through the point, away from the camera.
    Ray viewport_point_to_ray(const Vector2& viewport) const;
    Ray screen_point_to_ray(const Vector2& screen) const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace runtime
