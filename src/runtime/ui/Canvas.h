#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"
#include "runtime/math/Rect.h"
#include "runtime/math/Vector2.h"

namespace runtime {

// The root of an interface drawn over the screen. Its children are laid out
// in canvas units: a reference resolution scaled to the screen, matching
// the width (0), the height (1) or a blend of both. Canvases with a higher
// sorting order are drawn over, and hit before, the others.
class Canvas : public Component {
  public:
    Vector2 referenceResolution{800.0f, 600.0f};
    float matchWidthOrHeight = 0.0f;
    // False: canvas units are pixels times scaleFactor.
    bool scaleWithScreenSize = true;
    float scaleFactor = 1.0f;
    int sortingOrder = 0;

    static constexpr const char* type_name = "UI::Canvas";
    static void describe(TypeBuilder<Canvas>& t);

    // Screen pixels per canvas unit.
    float scale() const;
    // The screen in canvas units.
    Vector2 size() const;
    // A canvas inside another canvas is laid out as a plain group of it.
    bool is_root() const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace runtime
