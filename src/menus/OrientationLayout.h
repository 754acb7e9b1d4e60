#pragma once

#include "menus/RectLayout.h"
#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

// What changes when the screen is taller than wide: the element's place
// (`portrait`, when `movesInPortrait`) and a camera's vertical field of view
// (`portraitFieldOfView`, when above 0). The scene's own values are the
// landscape ones; they come back when the screen turns again.
class OrientationLayout : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::OrientationLayout";
    bool movesInPortrait = true;
    RectLayout portrait;
    float portraitFieldOfView = 0.0f;

    static void describe(runtime::TypeBuilder<OrientationLayout>& t);

    void onStart() override;
    void onUpdate() override;

    static bool is_portrait();

  private:
    void apply(bool portrait_screen);

    RectLayout landscape_;
    float landscape_fov_ = 0.0f;
    int shown_ = -1;  // -1 not yet applied, 0 landscape, 1 portrait
};

}  // namespace MAINCONTROLLER
