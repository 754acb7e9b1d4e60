/*
 * Converts points between world, viewport and screen space and finds the cameras in use. The world
 * and viewport conversions do the real work from the pose and field of view; the screen versions
 * and the rays chain them with pixel_rect(). The screen size is read on each call, so results
 * follow a resize. Enabling and disabling keep the engine's CameraList current, which main() falls
 * back on and all_cameras() sorts.
 */
#include "runtime/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include "runtime/Engine.h"
#include "runtime/camera/CameraList.h"
#include "runtime/input/InputState.h"
#include "runtime/math/Mathf.h"

namespace runtime {

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClipPlane", &Camera::nearClipPlane);
    t.field("farClipPlane", &Camera::farClipPlane);
    t.field("rect", &Camera::rect);
    t.field("depth", &Camera::depth);
    t.field("backgroundColor", &Camera::backgroundColor);
}

Camera* Camera::main() {
    Engine& engine = Engine::current();
    // Asked every frame by several components: no allocation once warm.
    static thread_local std::vector<GameObject*> tagged;
    engine.find_all_with_tag("MainCamera", tagged);
    for (GameObject* o : tagged) {
        for (Camera* c : o->get_components<Camera>())
            if (c->is_active_and_enabled()) return c;
    }
    // A tagged object may have no enabled camera, so the search goes on to the list, whose first
    // entry was enabled first.
    if (auto* list = engine.find_service<CameraList>()) {
        auto cameras = list->enabled();
        if (!cameras.empty()) return cameras.front();
    }
    return nullptr;
}

std::vector<Camera*> Camera::all_cameras() {
    auto* list = Engine::current().find_service<CameraList>();
    if (!list) return {};
    auto cameras = list->enabled();
    // The sort must be stable to keep the enabling order among equal depths: depths 1, 0, 0 come
    // out as second, third, first.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return cameras;
}

void Camera::onEnable() {
    engine().service<CameraList>().add(*this);
}

void Camera::onDisable() {
    if (auto* list = engine().find_service<CameraList>()) list->remove(*this);
}

Rect Camera::pixel_rect() const {
    const InputState& screen = engine().service<InputState>();
    const float w = static_cast<float>(screen.screen_width());
    const float h = static_cast<float>(screen.screen_height());
    // The edges are clamped rather than the width, so a rect hanging off the screen is cut, not
    // shifted. With x -0.25 and width 0.5 on an 800-pixel screen, it covers pixels 0 to 200.
    const float x0 = mathf::clamp01(rect.x), y0 = mathf::clamp01(rect.y);
    const float x1 = mathf::clamp01(rect.x + rect.width), y1 = mathf::clamp01(rect.y + rect.height);
    return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

float Camera::aspect() const {
    const Rect r = pixel_rect();
    // An empty rect has no ratio; 1 keeps the divisions by aspect() finite.
    return r.height > 0.0f && r.width > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::projection_matrix() const {
    // The limits keep the tangent of the half angle above zero and finite, and the far plane
    // beyond the near one so the depth range is not empty.
    const float fov = std::clamp(fieldOfView, 1e-3f, 179.0f);
    const float near_plane = std::max(nearClipPlane, 1e-5f);
    const float far_plane = std::max(farClipPlane, near_plane * 1.0001f);
    return Matrix4x4::perspective(fov, aspect(), near_plane, far_plane);
}

Matrix4x4 Camera::camera_to_world_matrix() const {
    // The scale is fixed at one so that scaling the camera's object does not stretch the view.
    return Matrix4x4::trs(transform().position(), transform().rotation(), Vector3::one());
}

Matrix4x4 Camera::world_to_camera_matrix() const {
    return camera_to_world_matrix().inverse();
}

Vector3 Camera::world_to_viewport_point(const Vector3& world) const {
    // Undoing the camera's position and rotation leaves the point in camera axes, with z the
    // distance ahead.
    const Vector3 view =
        Quaternion::inverse(transform().rotation()) * (world - transform().position());
    // The projection of a point on the camera's own plane is at infinity;
    // a tiny depth keeps the answer finite and on the right side.
    const float w = std::fabs(view.z) < 1e-7f ? (view.z < 0.0f ? -1e-7f : 1e-7f) : view.z;
    // Half the height of the view at distance 1. With a 90 degree field t is 1, so at aspect 1 the
    // view point (1, 0, 2) has ndc_x 0.5 and lands at viewport (0.75, 0.5).
    const float t = std::tan(std::clamp(fieldOfView, 1e-3f, 179.0f) * 0.5f * mathf::DEG2RAD);
    const float ndc_x = view.x / (w * t * aspect());
    const float ndc_y = view.y / (w * t);
    // The true depth is returned, not the adjusted w, so a point on the camera's plane still
    // reports its own z.
    return {(ndc_x + 1.0f) * 0.5f, (ndc_y + 1.0f) * 0.5f, view.z};
}

Vector3 Camera::viewport_to_world_point(const Vector3& v) const {
    // This must use the same clamp as world_to_viewport_point(), or a round trip would not return
    // to its start. A depth of 0 gives the camera's own position, whatever x and y are.
    const float t = std::tan(std::clamp(fieldOfView, 1e-3f, 179.0f) * 0.5f * mathf::DEG2RAD);
    const Vector3 view{(v.x * 2.0f - 1.0f) * v.z * t * aspect(), (v.y * 2.0f - 1.0f) * v.z * t,
                       v.z};
    return transform().position() + transform().rotation() * view;
}

Vector3 Camera::viewport_to_screen_point(const Vector3& v) const {
    const Rect r = pixel_rect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::screen_to_viewport_point(const Vector3& s) const {
    const Rect r = pixel_rect();
    // An empty rect answers 0 instead of dividing by zero.
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f,
            r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::world_to_screen_point(const Vector3& world) const {
    return viewport_to_screen_point(world_to_viewport_point(world));
}

Vector3 Camera::screen_to_world_point(const Vector3& screen) const {
    return viewport_to_world_point(screen_to_viewport_point(screen));
}

Ray Camera::viewport_point_to_ray(const Vector2& v) const {
    // Two points on the same line of sight, one unit of depth apart, give the direction. Away from
    // the centre their difference is longer than 1.
    const Vector3 near_point = viewport_to_world_point({v.x, v.y, nearClipPlane});
    const Vector3 far_point = viewport_to_world_point({v.x, v.y, nearClipPlane + 1.0f});
    return Ray(near_point, far_point - near_point);
}

Ray Camera::screen_point_to_ray(const Vector2& s) const {
    // The depth is a placeholder, as only x and y go into the ray.
    const Vector3 v = screen_to_viewport_point({s.x, s.y, 0.0f});
    return viewport_point_to_ray({v.x, v.y});
}

}  // namespace runtime
