#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"
#include "runtime/math/Color.h"
#include "runtime/math/Rect.h"
#include "runtime/math/Vector2.h"

namespace runtime {

class RectTransform;

// Something drawn on a canvas: a tinted rectangle here, a picture or a text
// in the kinds below. Its rectangle is its object's layout; it takes pointer
// hits while raycastTarget is set and it is shown (active and enabled).
class Graphic : public Component {
  public:
    Color color = Color::white();
    bool raycastTarget = true;

    static constexpr const char* type_name = "UI::Graphic";
    static void describe(TypeBuilder<Graphic>& t);

    RectTransform* rect_transform() const;
    Rect screen_rect() const;
    void set_alpha(float alpha) { color.a = alpha; }
    // Whether a pointer at `screen_point` hits this graphic's shape.
    virtual bool raycast(const Vector2& screen_point) const;
};

}  // namespace runtime
