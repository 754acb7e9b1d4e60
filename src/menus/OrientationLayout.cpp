/*
 * Swaps an element's placement and a camera's field of view when the screen changes between
 * landscape and portrait. onStart saves the scene's values as the landscape set and applies the
 * current orientation; onUpdate applies again only when the orientation differs from shown_.
 */
#include "menus/OrientationLayout.h"

#include "runtime/camera/Camera.h"
#include "runtime/input/Screen.h"
#include "runtime/ui/RectTransform.h"

namespace MAINCONTROLLER {

void OrientationLayout::describe(runtime::TypeBuilder<OrientationLayout>& t) {
    t.field("movesInPortrait", &OrientationLayout::movesInPortrait);
    t.field("portrait", &OrientationLayout::portrait);
    t.field("portraitFieldOfView", &OrientationLayout::portraitFieldOfView);
}

bool OrientationLayout::is_portrait() {
    // A square screen counts as landscape.
    return runtime::Screen::height() > runtime::Screen::width();
}

void OrientationLayout::onStart() {
    // Saved before the first apply(), which may overwrite these values with the portrait ones and
    // leave nothing to return to.
    if (auto* rect = get_component<runtime::RectTransform>()) {
        landscape_ = {rect->anchorMin, rect->anchorMax, rect->pivot, rect->anchoredPosition,
                      rect->sizeDelta};
    }
    if (auto* camera = get_component<runtime::Camera>()) landscape_fov_ = camera->fieldOfView;
    apply(is_portrait());
}

void OrientationLayout::onUpdate() {
    const bool portrait_screen = is_portrait();
    // Because nothing is written between turns, a later edit to `portrait` shows only at the next
    // change to portrait.
    if (static_cast<int>(portrait_screen) != shown_) apply(portrait_screen);
}

void OrientationLayout::apply(bool portrait_screen) {
    shown_ = portrait_screen ? 1 : 0;
    if (auto* rect = get_component<runtime::RectTransform>(); rect && movesInPortrait) {
        const RectLayout& l = portrait_screen ? portrait : landscape_;
        rect->anchorMin = l.anchorMin;
        rect->anchorMax = l.anchorMax;
        rect->pivot = l.pivot;
        rect->anchoredPosition = l.anchoredPosition;
        rect->sizeDelta = l.sizeDelta;
    }
    if (auto* camera = get_component<runtime::Camera>(); camera && portraitFieldOfView > 0.0f)
        camera->fieldOfView = portrait_screen ? portraitFieldOfView : landscape_fov_;
}

}  // namespace MAINCONTROLLER
