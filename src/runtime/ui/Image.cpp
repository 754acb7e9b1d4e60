/*
 * Describes the image's settings to scene data and works out how much of its rectangle a fill
 * covers.
 */
#include "runtime/ui/Image.h"

#include "runtime/math/Mathf.h"

namespace runtime {

void Image::describe(TypeBuilder<Image>& t) {
    t.base<Graphic>();
    t.field("sprite", &Image::sprite);
    t.field("type", &Image::type, {Type::Simple, Type::Sliced, Type::Tiled, Type::Filled});
    t.field("fillMethod", &Image::fillMethod,
            {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial90,
             FillMethod::Radial180, FillMethod::Radial360});
    t.field("fillAmount", &Image::fillAmount);
    t.field("fillOrigin", &Image::fillOrigin);
    t.field("fillClockwise", &Image::fillClockwise);
    t.field("preserveAspect", &Image::preserveAspect);
}

// Clamps on writing; shown_fill() clamps again because the public field can also be set directly.
void Image::set_fill_amount(float amount) {
    fillAmount = mathf::clamp01(amount);
}

float Image::shown_fill() const {
    return type == Type::Filled ? mathf::clamp01(fillAmount) : 1.0f;
}

Rect Image::filled_screen_rect() const {
    Rect r = screen_rect();
    const float f = shown_fill();
    if (type != Type::Filled) return r;
    if (fillMethod == FillMethod::Horizontal) {
        float w = r.width * f;
        // A width of 200 at x 10 filled to 0.25 gives 50 pixels: from x 10 with origin 0, from x
        // 160 with any other origin.
        return {fillOrigin == 0 ? r.x : r.x_max() - w, r.y, w, r.height};
    }
    if (fillMethod == FillMethod::Vertical) {
        float h = r.height * f;
        return {r.x, fillOrigin == 0 ? r.y : r.y_max() - h, r.width, h};
    }
    // Radial fills get the whole rectangle, so the caller must apply shown_fill() itself.
    return r;
}

}  // namespace runtime
