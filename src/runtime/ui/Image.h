#pragma once

#include "runtime/Resources.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Sprite.h"

namespace runtime {

// A picture on a canvas: a sprite tinted by the colour (its alpha included),
// whole or filled part of the way (bars, reload masks, progress).
class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    Resource<Sprite> sprite;  // none: a plain rectangle of the colour
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // 0..1; values outside are clamped when drawn.
    float fillAmount = 1.0f;
    // Where the fill starts: 0 left / bottom (/ the first corner or edge for radial fills).
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    static constexpr const char* type_name = "UI::Image";
    static void describe(TypeBuilder<Image>& t);

    void set_fill_amount(float amount);
    float shown_fill() const;
    // The part of the rectangle a Horizontal or Vertical fill covers, in pixels.
    Rect filled_screen_rect() const;
};

}  // namespace runtime
