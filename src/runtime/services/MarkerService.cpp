/*
 * Keeps a list of target transforms, each with a marker kind, and works out where their markers
 * belong on a camera's screen. AddIndicator and RemoveIndicator edit the list and drop entries
 * whose target is gone; the const readers skip such entries and leave them in place. placements
 * computes everything anew on each call and does not consult the kind's showOnScreen or
 * showOffScreen.
 */
#include "runtime/services/MarkerService.h"

#include <algorithm>
#include <cmath>

#include "runtime/Log.h"
#include "runtime/camera/Camera.h"
#include "runtime/math/Mathf.h"

namespace runtime {

void MarkerKind::describe(ValueTypeBuilder<MarkerKind>& t) {
    t.field("name", &MarkerKind::name);
    t.field("sprite", &MarkerKind::sprite);
    t.field("arrow", &MarkerKind::arrow);
    t.field("color", &MarkerKind::color);
    t.field("size", &MarkerKind::size);
    t.field("showOnScreen", &MarkerKind::showOnScreen);
    t.field("showOffScreen", &MarkerKind::showOffScreen);
}

void MarkerService::describe(TypeBuilder<MarkerService>& t) {
    t.field("indicators", &MarkerService::indicators);
}

void MarkerService::AddIndicator(Transform& target, int indicatorID) {
    if (indicatorID < 0 || indicatorID >= static_cast<int>(indicators.size())) {
        Log::warning("Marker service: there is no marker kind " + std::to_string(indicatorID) +
                     " (" + std::to_string(indicators.size()) + " kinds) for " +
                     target.game_object().path());
        // An unknown kind leaves a marker the target already has unchanged.
        return;
    }
    std::erase_if(markers_, [](const Marker& m) { return !m.target; });
    for (auto& m : markers_) {
        if (m.target.get() == &target) {
            // Adding a target again only changes its kind, which keeps the list to one entry per
            // target.
            m.kind = indicatorID;
            return;
        }
    }
    markers_.push_back({Ref<Transform>(&target), indicatorID});
}

void MarkerService::RemoveIndicator(Transform& target) {
    std::erase_if(markers_,
                  [&](const Marker& m) { return !m.target || m.target.get() == &target; });
}

bool MarkerService::has_marker(const Transform& target) const {
    // Stored kinds are never negative, since AddIndicator rejects those, so -1 can stand for no
    // marker.
    return kind_of(target) >= 0;
}

int MarkerService::kind_of(const Transform& target) const {
    for (const auto& m : markers_)
        if (m.target && m.target.get() == &target) return m.kind;
    return -1;
}

std::vector<MarkerService::Marker> MarkerService::markers() const {
    std::vector<Marker> live;
    for (const auto& m : markers_)
        if (m.target) live.push_back(m);
    return live;
}

std::vector<MarkerService::Placement> MarkerService::placements(const Camera& camera,
                                                                float margin) const {
    std::vector<Placement> out;
    const Rect screen = camera.pixel_rect();
    const Vector2 centre = screen.center();
    // The floor of 1 keeps the box from turning inside out when the margin exceeds half the
    // screen: width 100 with margin 60 would give -10.
    const float half_w = std::max(1.0f, screen.width * 0.5f - margin);
    const float half_h = std::max(1.0f, screen.height * 0.5f - margin);
    for (const auto& m : markers_) {
        if (!m.target) continue;
        const Vector3 world = m.target->position();
        Vector3 v = camera.world_to_viewport_point(world);
        Placement p{m.target.get(), m.kind,
                    false,          {},
                    0.0f,           Vector3::distance(world, camera.transform().position())};
        p.on_screen = v.z >= camera.nearClipPlane && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
        if (p.on_screen) {
            const Vector3 s = camera.viewport_to_screen_point(v);
            p.screen_position = {s.x, s.y};
        } else {
            // Behind the camera the projection is mirrored; undo it so the
            // arrow points the way to turn.
            if (v.z < 0.0f) v = {1.0f - v.x, 1.0f - v.y, v.z};
            // Scaled to pixels so that the arrow's angle is right on a screen that is not square.
            Vector2 d{(v.x - 0.5f) * screen.width, (v.y - 0.5f) * screen.height};
            // A target in line with the centre, such as one straight behind, gives no direction;
            // this picks one, with an angle of -90.
            if (d.sqr_magnitude() < 1e-6f) d = {0.0f, -1.0f};
            // The smaller ratio stops at whichever edge is met first. With half_w 900, half_h 500
            // and d (1800, 200) the ratios are 0.5 and 2.5, so the marker lands at (900, 100) from
            // the centre. A short d gets a ratio above 1 and is pushed out to the edge.
            const float t = std::min(half_w / std::max(std::fabs(d.x), 1e-6f),
                                     half_h / std::max(std::fabs(d.y), 1e-6f));
            p.screen_position = centre + d * t;
            p.arrow_angle = std::atan2(d.y, d.x) * mathf::RAD2DEG;
        }
        out.push_back(p);
    }
    return out;
}

}  // namespace runtime
