/*
 * Showing the object stamps the game time and restores the graphic's own opacity; each later frame
 * sets that opacity times a strength that falls from 1 to 0.
 */
#include "battle/HudFlash.h"

#include <algorithm>

#include "runtime/Time.h"
#include "runtime/ui/Graphic.h"

namespace MAINCONTROLLER {

void HudFlash::describe(runtime::TypeBuilder<HudFlash>& t) {
    t.field("holdSeconds", &HudFlash::holdSeconds);
    t.field("fadeSeconds", &HudFlash::fadeSeconds);
}

runtime::Graphic* HudFlash::graphic() {
    return get_component<runtime::Graphic>();
}

float HudFlash::strength(float seconds) const {
    if (seconds <= holdSeconds) return 1.0f;
    if (fadeSeconds <= 0.0f) return 0.0f;
    // With the default times, 0.255 seconds after showing gives 1 - 0.175 / 0.35 = 0.5, half the
    // graphic's own opacity.
    return std::clamp(1.0f - (seconds - holdSeconds) / fadeSeconds, 0.0f, 1.0f);
}

void HudFlash::onEnable() {
    shown_at_ = runtime::Time::time();
    if (runtime::Graphic* g = graphic()) {
        // Read on the first showing only, so a half-faded alpha is never taken for the graphic's
        // own.
        if (alpha_ < 0.0f) alpha_ = g->color.a;
        g->set_alpha(alpha_);
    }
}

void HudFlash::onUpdate() {
    runtime::Graphic* g = graphic();
    if (!g || alpha_ < 0.0f) return;
    g->set_alpha(alpha_ * strength(static_cast<float>(runtime::Time::time() - shown_at_)));
}

void HudFlash::onDisable() {
    // Shown again, it starts from its own colour.
    if (runtime::Graphic* g = graphic(); g && alpha_ >= 0.0f) g->set_alpha(alpha_);
}

}  // namespace MAINCONTROLLER
