#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace runtime {
class Graphic;
}

namespace MAINCONTROLLER {

// A HUD graphic that flashes each time it is shown: its full colour for
// `holdSeconds`, then fading out over `fadeSeconds`, however long its object
// stays shown (the hit and kill flashes are shown for seconds by the battle
// manager's routines, and must be short).
class HudFlash : public runtime::Component {
  public:
    float holdSeconds = 0.08f;
    float fadeSeconds = 0.35f;

    static constexpr const char* type_name = "MAINCONTROLLER::HudFlash";
    static void describe(runtime::TypeBuilder<HudFlash>& t);

    void onEnable() override;
    void onUpdate() override;
    void onDisable() override;

    // The graphic's opacity as a share of its own, `seconds` after showing.
    float strength(float seconds) const;

  private:
    runtime::Graphic* graphic();
    double shown_at_ = 0.0;
    float alpha_ = -1.0f;  // the graphic's own opacity; negative until first shown
};

}  // namespace MAINCONTROLLER
