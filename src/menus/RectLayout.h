/*
 * Carries an element's anchors, pivot, position and size as one value, so OrientationLayout can
 * save and restore a placement as a whole.
 */
#pragma once

#include "runtime/Registry.h"
#include "runtime/math/Vector2.h"

namespace MAINCONTROLLER {

// The five values that place an interface element in its parent.
struct RectLayout {
    static constexpr const char* type_name = "MAINCONTROLLER::RectLayout";

    // Keep this field order: OrientationLayout fills the struct by position, and since all five
    // are Vector2 a reordering would compile and mix them up.
    runtime::Vector2 anchorMin{0.5f, 0.5f};
    runtime::Vector2 anchorMax{0.5f, 0.5f};
    runtime::Vector2 pivot{0.5f, 0.5f};
    runtime::Vector2 anchoredPosition;
    runtime::Vector2 sizeDelta{100.0f, 100.0f};

    static void describe(runtime::ValueTypeBuilder<RectLayout>& t) {
        t.field("anchorMin", &RectLayout::anchorMin);
        t.field("anchorMax", &RectLayout::anchorMax);
        t.field("pivot", &RectLayout::pivot);
        t.field("anchoredPosition", &RectLayout::anchoredPosition);
        t.field("sizeDelta", &RectLayout::sizeDelta);
    }
};

}  // namespace MAINCONTROLLER
