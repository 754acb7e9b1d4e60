/*
 * Converts between screen pixels and canvas units, and enters root canvases in the event system
 * while they are enabled. size() divides the screen by scale(), so the scale has to stay above
 * zero.
 */
#include "runtime/ui/Canvas.h"

#include <cmath>

#include "runtime/Engine.h"
#include "runtime/input/InputState.h"
#include "runtime/ui/EventSystem.h"

namespace runtime {

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.field("scaleWithScreenSize", &Canvas::scaleWithScreenSize);
    t.field("scaleFactor", &Canvas::scaleFactor);
    t.field("sortingOrder", &Canvas::sortingOrder);
}

float Canvas::scale() const {
    // A zero or negative factor falls back to 1, which keeps the division in size() valid.
    if (!scaleWithScreenSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    const InputState& screen = engine().service<InputState>();
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    // Blending the two ratios in log space keeps a 2x-wide, 0.5x-high screen at 1.
    const float w = std::log2(static_cast<float>(screen.screen_width()) / referenceResolution.x);
    const float h = std::log2(static_cast<float>(screen.screen_height()) / referenceResolution.y);
    const float match = mathf::clamp01(matchWidthOrHeight);
    // For a 1600x600 screen and an 800x600 reference, w is 1 and h is 0: match 0 gives 2, match 1
    // gives 1 and match 0.5 about 1.41.
    return std::exp2(w + (h - w) * match);
}

Vector2 Canvas::size() const {
    const InputState& screen = engine().service<InputState>();
    const float s = scale();
    return {static_cast<float>(screen.screen_width()) / s,
            static_cast<float>(screen.screen_height()) / s};
}

bool Canvas::is_root() const {
    // The walk starts at the parent, so the object's own canvas does not count.
    for (GameObject* o = game_object().parent(); o; o = o->parent()) {
        if (o->get_component<Canvas>()) return false;
    }
    return true;
}

void Canvas::onEnable() {
    if (is_root()) engine().service<EventSystem>().add_canvas(*this);
}

void Canvas::onDisable() {
    // Removal needs no root test, because removing an unlisted canvas changes nothing.
    if (auto* events = engine().find_service<EventSystem>()) events->remove_canvas(*this);
}

}  // namespace runtime
